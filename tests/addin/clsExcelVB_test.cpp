/*
 * Checks the line buffer of clsExcelVB and what the class does to the modules of a workbook's code
 * project. Lines gathered with AddCodeLine become one text in BuildCode, and InsertCode puts the
 * code into the module chosen with Module; the buffer stays filled until ClearCode. The first test
 * comes in through clsAddBrowse instead and shows the procedure that the code way leaves in
 * ThisWorkbook. The others drive the class directly and, where a module is changed, read it back
 * from the workbook's components.
 */
#include "addin/clsExcelVB.h"

#include <gtest/gtest.h>

#include "addin/clsAddBrowse.h"
#include "platform/excel/Application.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using PriceSheetAddin::clsExcelVB;

// The Workbook_Open procedure the code way injects, exactly: a leading empty line, carriage
// returns alone between the lines.
const std::string kInjected =
    "\rPrivate Sub Workbook_Open()"
    "\r  If Application.CommandBars(\"Cell\").Controls(1).Caption <> \"Brow&se Records\" Then"
    "\r      Application.ShortcutMenus(xlWorksheetCell).MenuItems.Add Caption:=\"Brow&se Records\", "
    "OnAction:=\"Browse Records\", Before:=\"Cut\""
    "\r  End if"
    "\rEnd Sub";

class ExcelVBTest : public ::testing::Test {
 protected:
  std::shared_ptr<excel::VBComponents> Components() const { return book->VBProject()->VBComponents(); }
  std::vector<std::string> Lines(const char* component) const { return Components()->Item(component)->Lines(); }

  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
};

TEST_F(ExcelVBTest, TheCodeWayReplacesWorkbookOpenWithTheFixedProcedure) {
  auto module = Components()->Item("ThisWorkbook")->CodeModule();
  // The old Workbook_Open stands between a declaration and another procedure, so the test shows
  // that just its own lines are taken out.
  module->InsertLines(
      1, "Option Explicit\r\nPrivate Sub Workbook_Open()\r\n  MsgBox \"old\"\r\nEnd Sub\r\nSub Keep()\r\nEnd Sub");
  PriceSheetAddin::clsAddBrowse browse;
  browse.WorkBook(book);
  // the caption and action in the code are fixed, whatever the object says
  browse.sCaption("Other");
  browse.sCommand("Other");
  browse.AddBrowseToWorkbook();
  // The three lines around the old procedure stay, and the new text goes after them. Its leading
  // carriage return gives the empty line, so 3 kept lines and 6 new ones make 9.
  EXPECT_EQ(Lines("ThisWorkbook"),
            (std::vector<std::string>{
                "Option Explicit", "Sub Keep()", "End Sub", "", "Private Sub Workbook_Open()",
                "  If Application.CommandBars(\"Cell\").Controls(1).Caption <> \"Brow&se Records\" Then",
                "      Application.ShortcutMenus(xlWorksheetCell).MenuItems.Add Caption:=\"Brow&se Records\", "
                "OnAction:=\"Browse Records\", Before:=\"Cut\"",
                "  End if", "End Sub"}));
  // a second time replaces it again: one procedure
  browse.AddBrowseToWorkbook();
  // Still 9 lines, so the empty line ahead of the procedure goes with it; if it stayed behind,
  // each further run would make the module longer.
  EXPECT_EQ(Lines("ThisWorkbook").size(), 9u);
  // and the code stays through a save
  const auto file = home.Path() / "hooked.xlsx";
  book->SaveAs(file);
  EXPECT_EQ(
      excel::Application::Create()->Workbooks()->Open(file)->VBProject()->VBComponents()->Item("ThisWorkbook")->Lines(),
      Lines("ThisWorkbook"));
}

TEST_F(ExcelVBTest, TheBufferBuildsTheTextByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string text;
  };
  const std::vector<std::string> procedure = {
      "Private Sub Workbook_Open()",
      "  If Application.CommandBars(\"Cell\").Controls(1).Caption <> \"Brow&se Records\" Then",
      "      Application.ShortcutMenus(xlWorksheetCell).MenuItems.Add Caption:=\"Brow&se Records\", "
      "OnAction:=\"Browse Records\", Before:=\"Cut\"",
      "  End if", "End Sub"};
  // Each line that is kept gets a carriage return in front and nothing after it, so "  a " and "b"
  // give "\r  a \rb".
  const Case cases[] = {
      {"the injected procedure", procedure, kInjected},
      {"blank lines are skipped, the others kept untrimmed", {"  a ", "   ", "", "b"}, "\r  a \rb"},
      {"only blank lines give the empty text", {" ", ""}, ""},
      {"nothing buffered gives the empty text", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsExcelVB vb;
    // A line is added and cleared first, so every case also shows that ClearCode leaves nothing in
    // the buffer.
    vb.AddCodeLine("left over");
    vb.ClearCode();
    for (const auto& line : c.lines) vb.AddCodeLine(line);
    EXPECT_EQ(vb.BuildCode(), c.text);
  }
}

TEST_F(ExcelVBTest, InsertCodeAppendsAfterTheLastLineAndBlankBuffersInsertNothing) {
  clsExcelVB vb;
  vb.WorkBook(book);
  vb.Module("ThisWorkbook");
  vb.AddCodeLine("Sub A()");
  vb.AddCodeLine("End Sub");
  vb.InsertCode();
  // Inserting does not empty the buffer: the second call adds the same three lines again, the
  // empty one and two of code, which makes 6.
  vb.InsertCode();
  EXPECT_EQ(Lines("ThisWorkbook"), (std::vector<std::string>{"", "Sub A()", "End Sub", "", "Sub A()", "End Sub"}));
  vb.ClearCode();
  // Spaces alone build the empty text, so the module must stay at 6 lines.
  vb.AddCodeLine("  ");
  vb.InsertCode();
  EXPECT_EQ(Lines("ThisWorkbook").size(), 6u);
  vb.Module("Missing");
  EXPECT_THROW(vb.InsertCode(), com::Error) << "a missing module reaches the caller";
}

TEST_F(ExcelVBTest, ModulesAreAddedByNameAndRemovedQuietly) {
  clsExcelVB vb;
  vb.WorkBook(book);
  vb.Module("VelmorBrowseModule");
  vb.AddModule();
  EXPECT_EQ(Components()->Item("VelmorBrowseModule")->Type(), excel::vbext_ct_StdModule);
  // Taken after the first module went in, so that the failed second AddModule can be seen to leave
  // the count unchanged.
  const int32_t count = Components()->Count();
  EXPECT_THROW(vb.AddModule(), com::Error) << "the name is taken";
  EXPECT_EQ(Components()->Count(), count) << "no module is left behind under a made-up name";

  // The module is there but the procedure is not. Deleting it must be as quiet as the second
  // DeleteModule below, when the module itself is gone.
  vb.Procedure("Missing");
  EXPECT_NO_THROW(vb.DeleteProcedure());
  vb.DeleteModule();
  EXPECT_EQ(Components()->Find("VelmorBrowseModule"), nullptr);
  EXPECT_NO_THROW(vb.DeleteModule());
}

}  // namespace
