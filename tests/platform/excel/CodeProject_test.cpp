/*
 * Drives a workbook's code project both through member names, as an outside client does, and
 * through the typed classes. The tests edit procedures by line number, manage modules and check
 * that their code survives a save and reopen. The last test builds a package with a binary macro
 * part, whose code is refused to callers but must come through a save unchanged. Line numbers
 * count from 1 and shift with each edit, so the order of the editing steps matters.
 */
#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Document.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using com::CallKind;
using com::Variant;

class CodeProjectTest : public ::testing::Test {
 protected:
  // Declared first, so the temporary home exists before the application is created and is
  // destroyed after it.
  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();

  // The code module of a component, reached by member names as a client of the project does.
  com::ObjectRef Module(const char* component) {
    // Each step yields an object for the next call by name, going from workbook to project,
    // components, component and code module. An error on the way surfaces in the calling test.
    com::ObjectRef wb = book;
    auto project = com::CallByName(wb, "VBProject", CallKind::PropertyGet).ToObject();
    auto components = com::CallByName(project, "VBComponents", CallKind::PropertyGet).ToObject();
    auto item = com::CallByName(components, "Item", CallKind::PropertyGet, {Variant(component)}).ToObject();
    return com::CallByName(item, "CodeModule", CallKind::PropertyGet).ToObject();
  }
};

TEST_F(CodeProjectTest, ReplacesAProcedureAsTheBrowseHookDoes) {
  com::ObjectRef module = Module("ThisWorkbook");
  // The text makes seven lines: the option, the comment, three lines of Workbook_Open and two of
  // Other.
  com::CallByName(module, "InsertLines", CallKind::Method,
                  {Variant(int32_t{1}), Variant("Option Explicit\r\n' opens the menu\r\nPrivate Sub "
                                                "Workbook_Open()\r\n  Old\r\nEnd Sub\r\nSub Other()\r\nEnd Sub")});
  // The name is given in lower case and still found. The answer is 2, the comment's line, not 3,
  // where the Sub statement stands.
  EXPECT_EQ(
      com::CallByName(module, "ProcStartLine", CallKind::PropertyGet, {Variant("workbook_open"), Variant(int32_t{0})}),
      Variant(int32_t{2}))
      << "the comment above belongs to the procedure";
  EXPECT_EQ(
      com::CallByName(module, "ProcCountLines", CallKind::PropertyGet, {Variant("Workbook_Open"), Variant(int32_t{0})}),
      Variant(int32_t{4}));
  com::CallByName(module, "DeleteLines", CallKind::Method, {Variant(int32_t{2}), Variant(int32_t{4})});
  const int32_t count = com::CallByName(module, "CountOfLines", CallKind::PropertyGet).ToLong();
  EXPECT_EQ(count, 3);
  com::CallByName(module, "InsertLines", CallKind::Method,
                  {Variant(count + 1), Variant("\rPrivate Sub Workbook_Open()\r  New\rEnd Sub")});
  auto lines = book->VBProject()->VBComponents()->Item("ThisWorkbook")->Lines();
  EXPECT_EQ(lines, (std::vector<std::string>{"Option Explicit", "Sub Other()", "End Sub", "",
                                             "Private Sub Workbook_Open()", "  New", "End Sub"}));
  EXPECT_COM_ERROR_HAS(
      com::CallByName(module, "ProcStartLine", CallKind::PropertyGet, {Variant("Missing"), Variant(int32_t{0})}), 35,
      "Sub or Function not defined: Missing in ThisWorkbook");
  EXPECT_COM_ERROR_HAS(
      com::CallByName(module, "DeleteLines", CallKind::Method, {Variant(int32_t{7}), Variant(int32_t{2})}),
      com::vbErr::InvalidCall, "are not all in ThisWorkbook");
}

TEST_F(CodeProjectTest, ModulesAreAddedNamedRemovedAndKeptInTheFile) {
  auto components = book->VBProject()->VBComponents();
  auto module = components->Add(excel::vbext_ct_StdModule);
  EXPECT_EQ(module->Name(), "Module1");
  module->Name("VelmorBrowseModule");
  // Line feeds alone part lines as well: the two lines are counted after the file is reopened.
  module->CodeModule()->InsertLines(1, "Sub BrowseRecords()\nEnd Sub");
  auto second = components->Add(excel::vbext_ct_StdModule);
  // Module names are compared ignoring case, so the second module cannot take this one.
  EXPECT_COM_ERROR_HAS(second->Name("velmorbrowsemodule"), 32813, "Name conflicts with existing module");
  components->Remove(second);
  EXPECT_COM_ERROR_HAS(components->Remove(components->Item("ThisWorkbook")), com::vbErr::InvalidCall,
                       "cannot be removed");
  EXPECT_COM_ERROR_HAS(components->Item("Module2"), com::vbErr::SubscriptOutOfRange, "no component \"Module2\"");
  const auto file = home.Path() / "code.xlsx";
  book->SaveAs(file);
  book->Close();
  auto back = app->Workbooks()->Open(file)->VBProject()->VBComponents();
  // The two components are ThisWorkbook and the renamed module. The removed one was not saved.
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(back->Item("VelmorBrowseModule")->CodeModule()->CountOfLines(), 2);
  EXPECT_EQ(back->Item("ThisWorkbook")->Type(), excel::vbext_ct_Document);
}

TEST_F(CodeProjectTest, ABinaryMacroProjectIsRefusedAndKeptUntouched) {
  testsupport::Parts parts = testsupport::MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  const std::string binary("\xD0\xCF\x11\xE0 compound file bytes\0\x01", 24);
  parts["xl/vbaProject.bin"] = binary;
  // A reference, so the insertion changes the part in the map that WritePackage writes out. The
  // new relationship goes just before the closing tag and ties the binary part to the workbook.
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"),
              "<Relationship Id=\"rId5\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
              "Target=\"vbaProject.bin\"/>");
  const auto file = home.Path() / "macros.xlsm";
  testsupport::WritePackage(file, parts);
  auto macros = app->Workbooks()->Open(file);
  // The workbook itself opens. The error comes when its code project is asked for.
  EXPECT_COM_ERROR_HAS(macros->VBProject(), 1004, "Programmatic access to Visual Basic Project is not trusted");
  // Marks the workbook as changed before Save, as the test edits no cell.
  macros->MarkChanged();
  macros->Save();
  // Opens the saved file afresh and compares the part byte for byte.
  EXPECT_EQ(xlsx::Document::Open(file)->RawPart("xl/vbaProject.bin"), binary);
}

}  // namespace
