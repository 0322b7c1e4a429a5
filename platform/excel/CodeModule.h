#pragma once
// The lines of code of one component, with the procedure lookups an editor offers. Lines count
// from 1.

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace excel {

class VBComponent;

// Procedure kinds; only ordinary procedures (Sub and Function) are looked up.
enum vbext_ProcKind : int32_t { vbext_pk_Proc = 0, vbext_pk_Let = 1, vbext_pk_Set = 2, vbext_pk_Get = 3 };

class CodeModule : public com::Dispatch {
 public:
  explicit CodeModule(std::weak_ptr<VBComponent> component) : m_component(std::move(component)) {}
  std::string_view TypeName() const override { return "CodeModule"; }

  int32_t CountOfLines() const;
  std::string Lines(int32_t startLine, int32_t count) const;
  // The first line of a procedure, counting the comments and blank lines above it, and the
  // number of lines from there to its End line. A procedure that is not there fails with
  // "Sub or Function not defined" (35) naming it.
  int32_t ProcStartLine(std::string_view procName, int32_t kind) const;
  int32_t ProcCountLines(std::string_view procName, int32_t kind) const;
  // Deletes count lines from startLine; lines outside the module fail with error 5.
  void DeleteLines(int32_t startLine, int32_t count = 1);
  // Inserts text (lines separated by CR, LF or CR LF) before line; CountOfLines + 1 appends.
  void InsertLines(int32_t line, std::string_view text);
  void AddFromString(std::string_view text) { InsertLines(1, text); }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<VBComponent> Component() const;
  // The lines (from 1) of the declaration and of the End statement of a procedure, or nothing.
  std::pair<int32_t, int32_t> Find(std::string_view procName, int32_t kind) const;
  std::weak_ptr<VBComponent> m_component;
};

}  // namespace excel
