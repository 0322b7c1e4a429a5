// pricesheet inspect: a workbook as the object model sees it.

#include <CLI/CLI.hpp>

#include <cstdio>

#include "host/HostContext.h"
#include "host/commands/Field.h"
#include "platform/excel/Application.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"

namespace host {
namespace {

const char* TypeName(int32_t type) {
  switch (type) {
    case excel::msoPropertyTypeNumber: return "Number";
    case excel::msoPropertyTypeBoolean: return "Boolean";
    case excel::msoPropertyTypeDate: return "Date";
    case excel::msoPropertyTypeFloat: return "Float";
    // Every type not named above is shown as String, so an unknown value still prints a line
    // instead of failing.
    default: return "String";
  }
}

void Inspect(const std::string& file) {
  auto app = excel::Application::Create();
  auto book = app->Workbooks()->Open(file);
  // Texts taken from the workbook go through Field, because a tab or line break inside one would
  // break the tab-separated lines.
  std::printf("# workbook\n%s\n", Field(book->FullName()).c_str());
  std::printf("# sheets (name, used range)\n");
  for (const auto& sheet : book->SheetList()) {
    // Both flags are false to get a relative address, such as A1:F20 instead of $A$1:$F$20.
    std::printf("%s\t%s\n", Field(sheet->Name()).c_str(), sheet->UsedRange()->Address(false, false).c_str());
  }
  std::printf("# defined names (name, scope, refers to)\n");
  for (const auto& name : book->Names()->All()) {
    // The scope is used only when the name is sheet-scoped and a sheet is really there; in the
    // other cases the column reads "(workbook)", so no null scope is followed.
    auto scope = name->Scope();
    std::printf("%s\t%s\t%s\n", Field(name->ShortName()).c_str(),
                name->IsSheetScoped() && scope ? Field(scope->Name()).c_str() : "(workbook)",
                Field(name->RefersTo()).c_str());
  }
  std::printf("# custom document properties (name, type, value)\n");
  for (const auto& p : book->CustomDocumentProperties()->All()) {
    const com::Variant& v = p->Value();
    // IfDate is followed only after the type has been found to be Date. Other values print as
    // their plain text.
    const std::string value = v.Type() == com::VarType::Date ? v.IfDate()->ToIso() : v.ToString();
    std::printf("%s\t%s\t%s\n", Field(p->Name()).c_str(), TypeName(p->Type()), Field(value).c_str());
  }
}

}  // namespace

void AddInspectCommand(CLI::App& app, HostContext& context) {
  auto* cmd = app.add_subcommand("inspect", "Show a workbook's sheets, defined names and custom document properties");
  // Held by a shared pointer because the option writes into it and the callback reads it after
  // this function has returned.
  auto file = std::make_shared<std::string>();
  cmd->add_option("BOOK", *file, "Workbook file (.xlsx)")->required();
  cmd->footer(
      "Prints tab-separated sections: the sheets with their used range, the defined names with\n"
      "their scope (a sheet, or the workbook) and what they refer to, and the custom document\n"
      "properties with type and value (dates as yyyy-mm-dd). The file is only read.\n"
      "Example:\n  pricesheet inspect prices.xlsx");
  cmd->callback([&context, file]() {
    // Prepare runs before Inspect creates the application and opens the workbook.
    context.Prepare();
    Inspect(*file);
  });
}

}  // namespace host
