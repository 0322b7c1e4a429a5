#pragma once
// Edits a workbook's code project: deletes a procedure, inserts buffered lines of code at the
// end of a module, adds and removes a standard module. Public and creatable, as
// "PriceSheetAddin.clsExcelVB".

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {
class CodeModule;
class VBComponents;
class Workbook;
}  // namespace excel

namespace PriceSheetAddin {

inline constexpr const char* kExcelVBProgId = "PriceSheetAddin.clsExcelVB";

class clsExcelVB : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "clsExcelVB"; }

  const std::shared_ptr<excel::Workbook>& WorkBook() const { return m_wkbCurrent; }
  void WorkBook(std::shared_ptr<excel::Workbook> value) { m_wkbCurrent = std::move(value); }
  // The code component worked on ("ThisWorkbook", a module's name).
  const std::string& Module() const { return m_sModule; }
  void Module(std::string value) { m_sModule = std::move(value); }
  // The procedure worked on ("Workbook_Open").
  const std::string& Procedure() const { return m_sProcedure; }
  void Procedure(std::string value) { m_sProcedure = std::move(value); }

  // Empties the buffer of code lines.
  void ClearCode() { m_asCode.clear(); }
  // Appends a line to the buffer. The first line goes to index 1: index 0 stays empty.
  void AddCodeLine(const std::string& sCode);
  // Deletes the procedure from the module; a missing module or procedure, or a project that
  // refuses access, changes nothing and is not an error.
  void DeleteProcedure();
  // Appends the buffer's text after the module's last line; failures reach the caller.
  void InsertCode();
  // Adds a standard module named Module. When the name is refused (taken, not an identifier)
  // the module is removed again and the error reaches the caller.
  void AddModule();
  // Removes the component named Module; any failure, a missing one included, is ignored.
  void DeleteModule();

  // The text InsertCode inserts: the buffered lines that are not blank, each after a carriage
  // return except at index 0, so the text starts with an empty line.
  std::string BuildCode() const;

 protected:
  const com::MemberTable& Members() const override;

 private:
  // The workbook's code components; error 91 without a workbook, 1004 when access is refused.
  std::shared_ptr<excel::VBComponents> Components() const;
  std::shared_ptr<excel::CodeModule> CodeModuleOf(const std::string& component) const;

  std::shared_ptr<excel::Workbook> m_wkbCurrent;
  std::string m_sModule;
  std::string m_sProcedure;
  std::vector<std::string> m_asCode;
};

}  // namespace PriceSheetAddin
