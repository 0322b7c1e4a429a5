/*
 * Edits one workbook's code project in steps that the caller puts in order. WorkBook and Module
 * name the target and Procedure the piece to delete; lines are collected with AddCodeLine and
 * written in one go by InsertCode. Inserting does not empty the buffer, so ClearCode belongs
 * before each new text. The deleting methods swallow their errors, while InsertCode and AddModule
 * pass theirs on.
 */
#include "addin/clsExcelVB.h"

#include "platform/com/Error.h"
#include "platform/com/IgnoreErrors.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbook.h"

namespace PriceSheetAddin {
namespace {

constexpr const char* kModule = "clsExcelVB";

// Whether a line holds nothing but blanks.
bool IsBlankLine(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::shared_ptr<excel::VBComponents> clsExcelVB::Components() const {
  if (!m_wkbCurrent) {
    throw com::Error(com::vbErr::ObjectNotSet, kModule, "Object variable or With block variable not set: WorkBook");
  }
  return m_wkbCurrent->VBProject()->VBComponents();
}

std::shared_ptr<excel::CodeModule> clsExcelVB::CodeModuleOf(const std::string& component) const {
  return Components()->Item(component)->CodeModule();
}

void clsExcelVB::AddCodeLine(const std::string& sCode) {
  // An empty entry takes index 0, so that BuildCode puts a carriage return before the first real
  // line as well.
  if (m_asCode.empty()) m_asCode.emplace_back();
  m_asCode.push_back(sCode);
}

std::string clsExcelVB::BuildCode() const {
  std::string sCode;
  for (size_t i = 0; i < m_asCode.size(); ++i) {
    // Blank entries are dropped, but the test below uses the buffer index, not the number of lines
    // written: adding "A" and "B" gives return, A, return, B.
    if (IsBlankLine(m_asCode[i])) continue;
    if (i > 0) sCode += '\r';
    sCode += m_asCode[i];
  }
  return sCode;
}

void clsExcelVB::DeleteProcedure() {
  com::IgnoreErrors([&] {
    auto module = CodeModuleOf(m_sModule);
    const int32_t start = module->ProcStartLine(m_sProcedure, excel::vbext_pk_Proc);
    const int32_t count = module->ProcCountLines(m_sProcedure, excel::vbext_pk_Proc);
    module->DeleteLines(start, count);
  });
}

void clsExcelVB::InsertCode() {
  auto module = CodeModuleOf(m_sModule);
  module->InsertLines(module->CountOfLines() + 1, BuildCode());
}

void clsExcelVB::AddModule() {
  auto components = Components();
  auto component = components->Add(excel::vbext_ct_StdModule);
  try {
    component->Name(m_sModule);
  } catch (...) {
    // a module left under its made-up name would be a change nobody asked for
    com::IgnoreErrors([&] { components->Remove(component); });
    // Rethrows the naming error, not one from the clean-up, whose own failures are ignored.
    throw;
  }
}

void clsExcelVB::DeleteModule() {
  com::IgnoreErrors([&] {
    auto components = Components();
    components->Remove(components->Item(m_sModule));
  });
}

const com::MemberTable& clsExcelVB::Members() const {
  using T = clsExcelVB;
  using com::Args, com::Variant;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("WorkBook", [](T& x, Args) { return Variant(x.WorkBook()); })
        .Set("WorkBook", [](T& x, Args a) { x.WorkBook(com::ValueArg(a).As<excel::Workbook>()); })
        .Get("Module", [](T& x, Args) { return Variant(x.Module()); })
        .Let("Module", [](T& x, Args a) { x.Module(com::ValueArg(a).ToString()); })
        .Get("Procedure", [](T& x, Args) { return Variant(x.Procedure()); })
        .Let("Procedure", [](T& x, Args a) { x.Procedure(com::ValueArg(a).ToString()); })
        .Method("ClearCode", &T::ClearCode)
        .Method("AddCodeLine",
                [](T& x, Args a) {
                  // The argument is turned into text here, so a caller may pass other values than
                  // strings.
                  x.AddCodeLine(com::Arg(a, 0, "sCode").ToString());
                  return Variant();
                })
        .Method("DeleteProcedure", &T::DeleteProcedure)
        .Method("InsertCode", &T::InsertCode)
        .Method("AddModule", &T::AddModule)
        .Method("DeleteModule", &T::DeleteModule);
    return t;
  }();
  return table;
}

}  // namespace PriceSheetAddin
