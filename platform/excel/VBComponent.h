#pragma once
// One component of a code project, with its code module.

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class CodeModule;
class VBComponents;

class VBComponent : public com::Dispatch {
 public:
  VBComponent(std::weak_ptr<excel::VBComponents> owner, std::string name, int32_t type, std::vector<std::string> lines);
  std::string_view TypeName() const override { return "VBComponent"; }

  const std::string& Name() const { return m_sName; }
  // Renames the component. A name that is taken fails with error 32813, one that is not an
  // identifier (letters, digits and "_", a letter first, at most 31 characters) with error 5.
  void Name(std::string_view name);
  int32_t Type() const { return m_lType; }
  std::shared_ptr<excel::CodeModule> CodeModule();

  // For the module and the project.
  std::vector<std::string>& Lines() { return m_aLines; }
  void Changed() const;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<excel::VBComponents> m_owner;
  std::string m_sName;
  int32_t m_lType;
  std::vector<std::string> m_aLines;
  std::shared_ptr<excel::CodeModule> m_module;
};

}  // namespace excel
