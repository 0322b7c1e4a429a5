/*
 * Drives the Excel object model end to end: tests create workbooks through one Application, write
 * files under a temporary folder, open them again and compare values, texts, names and events. The
 * fixture supplies the folder, the application and an event log that stays empty until a test
 * calls Listen. Tests that reopen a file through Workbooks close it first, because Open on a file
 * still open hands back the same object and would show memory instead of the file. Two tests
 * assemble the package part by part to control the XML that is read.
 */
#include "platform/excel/Workbook.h"

#include <gtest/gtest.h>

#include "platform/com/ErrObject.h"
#include "platform/excel/Application.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Document.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using com::Variant;

// Members are destroyed in reverse order: the connections go first, then the log their handlers
// write to, then the application, and last the folder holding its files.
class WorkbookTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::vector<std::string> events;
  std::vector<com::EventConnection> connections;

  // Logs three application events into one list, so a test can check their order across events.
  // Call it after the setup steps whose events should stay out of the log.
  void Listen() {
    auto name = [](const com::ObjectRef& o) {
      return com::CallByName(o, "Name", com::CallKind::PropertyGet).ToString();
    };
    // The handler outlives this call, so the local name is captured by copy; events is a member
    // reached through this, which lives as long as the test.
    connections.push_back(
        app->WorkbookOpen.Connect([&, name](com::ObjectRef& wb) { events.push_back("open " + name(wb)); }));
    connections.push_back(
        app->WorkbookDeactivate.Connect([&, name](com::ObjectRef& wb) { events.push_back("deactivate " + name(wb)); }));
    connections.push_back(app->SheetBeforeRightClick.Connect([&, name](com::ObjectRef& sh, com::ObjectRef& target,
                                                                       bool& cancel) {
      events.push_back("right-click " + name(sh) + " " + std::dynamic_pointer_cast<excel::Range>(target)->Address());
      // The flag is passed by reference, so the setting travels back to the raiser; the
      // right-click test expects RightClick to return true with this handler connected.
      cancel = true;
    }));
  }
};

// The first workbook is saved and closed before Listen, so the log starts at Open. Adding Book2
// deactivates book.xlsx, and activating the opened book deactivates Book2. Add itself logs no
// "open" entry.
TEST_F(WorkbookTest, ApplicationEventsFollowWhatAPersonDoes) {
  const auto file = home.Path() / "book.xlsx";
  auto first = app->Workbooks()->Add();
  first->SaveAs(file);
  first->Close();
  Listen();
  auto opened = app->Workbooks()->Open(file);
  auto second = app->Workbooks()->Add();
  opened->Activate();
  auto sheet = opened->ActiveSheet();
  std::vector<std::string> activated;
  auto c = opened->SheetActivate.Connect([&](com::ObjectRef& sh) {
    activated.push_back(com::CallByName(sh, "Name", com::CallKind::PropertyGet).ToString());
  });
  // Adding a sheet activates it, which accounts for "Other" in the expected list and gives the
  // next Activate a sheet to switch away from.
  auto other = opened->Worksheets()->Add("Other");
  sheet->Activate();
  sheet->Activate();  // already active: no event
  // The right click also moves the active cell to the clicked range, as the next line checks.
  EXPECT_TRUE(app->RightClick(sheet->Range("C3")));
  EXPECT_EQ(app->ActiveCell()->Address(), "$C$3");
  EXPECT_EQ(events, (std::vector<std::string>{"open book.xlsx", "deactivate book.xlsx", "deactivate Book2",
                                              "right-click Sheet1 $C$3"}));
  EXPECT_EQ(activated, (std::vector<std::string>{"Other", "Sheet1"}));
  EXPECT_EQ(app->ActiveWorkbook(), opened);
  EXPECT_EQ(app->Workbooks()->Open(file), opened) << "an open file is not opened twice";
}

// A listener that fails stops the work that raised the event, unless a host takes the failure:
// then the workbook still opens and closes and the other listeners still hear the event.
TEST_F(WorkbookTest, AHostTakesTheFailuresOfEventHandlers) {
  const auto file = home.Path() / "book.xlsx";
  app->Workbooks()->Add()->SaveAs(file);
  app->Workbooks()->Item(1)->Close();
  // Connected before Listen, so this handler runs first and its throw keeps the logging handler
  // from being reached.
  auto failing = app->WorkbookOpen.Connect(
      [](com::ObjectRef&) { throw com::Error(com::vbErr::NotSupported, "addin", "no such member"); });
  Listen();
  EXPECT_COM_ERROR(app->Workbooks()->Open(file), com::vbErr::NotSupported, "no such member");
  EXPECT_TRUE(events.empty()) << "without a host the raise stops at the failure";
  // Open threw, yet the workbook is in the collection and has to be closed here; otherwise the
  // later Open of the same path would find it already open. Clearing the log drops what this close
  // recorded.
  app->Workbooks()->Item(1)->Close();
  events.clear();

  std::vector<std::string> failures;
  // From here a handler's failure goes to this callback with the event's name instead of leaving
  // the call that raised the event.
  app->OnEventError([&](std::string_view event, std::exception_ptr error) {
    failures.push_back(std::string(event) + ": " + com::ToError(error).Description());
  });
  // Fails while the workbook is closing; the count of 0 below shows that the close still runs to
  // its end.
  auto closing = app->WorkbookDeactivate.Connect(
      [](com::ObjectRef&) { throw com::Error(com::vbObjectError, "addin", "cannot let go"); });
  auto book = app->Workbooks()->Open(file);
  EXPECT_EQ(app->ActiveWorkbook(), book);
  book->Close();
  EXPECT_EQ(app->Workbooks()->Count(), 0);
  EXPECT_EQ(failures, (std::vector<std::string>{"WorkbookOpen: no such member", "WorkbookDeactivate: cannot let go"}));
  EXPECT_EQ(events, (std::vector<std::string>{"open book.xlsx", "deactivate book.xlsx"}));
}

// A new workbook counts as saved but has no path, so Save fails with 1004. Writing cells turns
// Saved off, and SaveAs turns it on again and renames the workbook after the file.
TEST_F(WorkbookTest, SavingKeepsValuesAndTracksChanges) {
  auto book = app->Workbooks()->Add();
  EXPECT_TRUE(book->Saved());
  EXPECT_COM_ERROR_HAS(book->Save(), 1004, "save it with SaveAs first");
  // A date and a text are written so that both kinds of value go through the file.
  book->ActiveSheet()->Range("A1")->Value(Variant(com::Date::FromYmd(2025, 3, 31)));
  book->ActiveSheet()->Range("B1")->Value(Variant("x"));
  EXPECT_FALSE(book->Saved());
  const auto file = home.Path() / "saved.xlsx";
  book->SaveAs(file);
  EXPECT_TRUE(book->Saved());
  EXPECT_EQ(book->Name(), "saved.xlsx");
  book->Close();
  // Closing the sole workbook leaves nothing active: both getters return null instead of raising
  // an error.
  EXPECT_EQ(app->ActiveWorkbook(), nullptr);
  EXPECT_EQ(app->ActiveCell(), nullptr);
  auto back = app->Workbooks()->Open(file);
  EXPECT_EQ(back->ActiveSheet()->Range("A1")->Value(), Variant(com::Date::FromYmd(2025, 3, 31)));
  EXPECT_EQ(back->Worksheets()->Item(1)->Range("B1")->Value(), Variant("x"));
  EXPECT_COM_ERROR_HAS(back->Worksheets()->Item("nope"), com::vbErr::SubscriptOutOfRange, "no sheet is named \"nope\"");
}

// Values are converted to the declared type when they are set: the text "0.175" becomes the number
// 0.175, 12.0 becomes the integer 12, and 0 assigned to a boolean becomes false. Names are matched
// without regard to case.
TEST_F(WorkbookTest, CustomDocumentPropertiesAreTypedAndSaved) {
  auto book = app->Workbooks()->Add();
  auto props = book->CustomDocumentProperties();
  props->Add("PriceListBrowse", false, excel::msoPropertyTypeBoolean, Variant(true));
  props->Add("Owner", false, excel::msoPropertyTypeString, Variant("Purchasing"));
  props->Add("Lists", false, excel::msoPropertyTypeNumber, Variant(12.0));
  props->Add("Rate", false, excel::msoPropertyTypeFloat, Variant("0.175"));
  props->Add("Since", false, excel::msoPropertyTypeDate, Variant(com::Date::FromYmd(2024, 5, 1)));
  EXPECT_COM_ERROR(props->Add("pricelistbrowse", false, excel::msoPropertyTypeBoolean, Variant(true)),
                   static_cast<int32_t>(0x80004005U),
                   "Automation error: the document property \"pricelistbrowse\" exists already");
  // "many" has no numeric form, so the property is refused and not added; the count of 5 after
  // reopening covers this and the refused duplicate.
  EXPECT_COM_ERROR_HAS(props->Add("Bad", false, excel::msoPropertyTypeNumber, Variant("many")),
                       com::vbErr::TypeMismatch, "the property \"Bad\"");
  EXPECT_COM_ERROR_HAS(props->Item("Missing"), com::vbErr::InvalidCall, "no document property \"Missing\"");
  props->Item("PriceListBrowse")->Value(Variant(int32_t{0}));
  EXPECT_EQ(props->Item("pricelistbrowse")->Value(), Variant(false));
  const auto file = home.Path() / "props.xlsx";
  book->SaveAs(file);
  book->Close();
  auto back = app->Workbooks()->Open(file)->CustomDocumentProperties();
  ASSERT_EQ(back->Count(), 5);
  // Expected values are in converted form, not as they were passed to Add.
  struct Case {
    const char* name;
    int32_t type;
    Variant value;
  } cases[] = {{"PriceListBrowse", excel::msoPropertyTypeBoolean, Variant(false)},
               {"Owner", excel::msoPropertyTypeString, Variant("Purchasing")},
               {"Lists", excel::msoPropertyTypeNumber, Variant(int32_t{12})},
               {"Rate", excel::msoPropertyTypeFloat, Variant(0.175)},
               {"Since", excel::msoPropertyTypeDate, Variant(com::Date::FromYmd(2024, 5, 1))}};
  for (const Case& c : cases) {
    EXPECT_EQ(back->Item(c.name)->Type(), c.type) << c.name;
    EXPECT_EQ(back->Item(c.name)->Value(), c.value) << c.name;
  }
  // Reads the same property by member name through CallByName, as late-bound callers do, so the
  // names "Item" and "Value" must stay dispatchable.
  com::ObjectRef dispatch = back;
  EXPECT_EQ(
      com::CallByName(com::CallByName(dispatch, "Item", com::CallKind::PropertyGet, {Variant("Owner")}).ToObject(),
                      "Value", com::CallKind::PropertyGet),
      Variant("Purchasing"));
}

// Whatever a workbook that opens holds, reading it gives values and texts, never a crash.
TEST_F(WorkbookTest, OddContentReadsWithoutFailing) {
  // The s attribute is a zero-based index into the cellXfs list below, which has five entries, 0
  // to 4. E1 (99) and G1 (5) therefore point past its end. I1 belongs to a shared formula whose
  // text is given nowhere.
  testsupport::Parts parts = testsupport::MinimalParts(
      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1e300</v></c><c r=\"B1\" s=\"2\"><v>-5</v></c>"
      "<c r=\"C1\" s=\"3\"><v>1e300</v></c><c r=\"D1\" s=\"2\"><v>0.5</v></c><c r=\"J1\" s=\"4\"><v>0.5</v></c><c "
      "r=\"E1\" s=\"99\"><v>3</v></c>"
      "<c r=\"F1\" t=\"e\"><v>#WEIRD!</v></c><c r=\"G1\" s=\"5\"><v>123.456</v></c>"
      "<c r=\"H1\" t=\"d\" s=\"1\"><v>2024-03-01T12:00:00</v></c><c r=\"I1\"><f t=\"shared\" si=\"0\"/></c></row>");
  // Formats 14 and 22 are built-in date formats. 164 asks for elapsed hours with a very long
  // fraction of a second, and 165 opens a quoted literal without closing it.
  parts["xl/styles.xml"] =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
      "<numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss.000000000000000000000\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0.&quot;unterminated\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/><xf numFmtId=\"164\"/>"
      "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  // The styles part is found through this relationship, so it must go inside the closing tag. If
  // the tag were not found, insert would throw on the npos position.
  rels.insert(
      rels.find("</Relationships>"),
      "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>");
  const auto file = home.Path() / "odd.xlsx";
  testsupport::WritePackage(file, parts);
  auto sheet = app->Workbooks()->Open(file)->ActiveSheet();
  for (const char* cell : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1"}) {
    // Names the cell in a failure message, since the loop shares its two checks among ten cells.
    SCOPED_TRACE(cell);
    EXPECT_NO_THROW(sheet->Range(cell)->Value());
    EXPECT_NO_THROW(sheet->Range(cell)->Text());
  }
  EXPECT_EQ(sheet->Range("A1")->Value(), Variant(1e300)) << "too large for a date: a number";
  EXPECT_EQ(sheet->Range("C1")->Text(), Variant("########"));
  EXPECT_EQ(sheet->Range("B1")->Text(), Variant("########")) << "no negative dates";
  // The value 0.5 under "0." rounds to 1, keeps the decimal point, and the open literal runs to
  // the end of the format.
  EXPECT_EQ(sheet->Range("J1")->Text(), Variant("1.unterminated"));
  // Half a day is 12 elapsed hours; the fraction is cut to nine digits however many the format
  // asks for.
  EXPECT_EQ(sheet->Range("D1")->Text().ToString(), "12:00:00.000000000");
  EXPECT_EQ(sheet->Range("E1")->Value(), Variant(3.0)) << "a style that does not exist is the plain style";
  // An error code that is not known reads as #VALUE!.
  EXPECT_EQ(sheet->Range("F1")->Text(), Variant("#VALUE!"));
  EXPECT_EQ(sheet->Range("H1")->Value(), Variant(com::Date::FromYmdHms(2024, 3, 1, 12, 0, 0)));
  EXPECT_EQ(sheet->Range("I1")->Formula(), "=");
}

// The print titles name has localSheetId 1, a zero-based position that means the chart sheet. The
// index holds after a save only while the chart sheet keeps its place in the sheet list.
TEST_F(WorkbookTest, ChartSheetsAndTheirNamesSurviveASave) {
  testsupport::Parts parts =
      testsupport::MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
                                "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">x</definedName>");
  std::string& workbook = parts["xl/workbook.xml"];
  // The r:id here has to match the Id of the relationship added below, which leads to the chart
  // sheet's part.
  workbook.insert(workbook.find("</sheets>"), "<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId4\"/>");
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"),
              "<Relationship Id=\"rId4\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
              "Target=\"chartsheets/sheet1.xml\"/>");
  const std::string chart =
      "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetPr/></chartsheet>";
  parts["xl/chartsheets/sheet1.xml"] = chart;
  const auto file = home.Path() / "chartsheet.xlsx";
  testsupport::WritePackage(file, parts);
  auto book = app->Workbooks()->Open(file);
  EXPECT_EQ(book->Worksheets()->Count(), 1) << "a chart sheet is no worksheet";
  // Changes the workbook before saving, so the saved list has to merge a new name with the one
  // read from the file.
  book->Names()->Add("product", "=Data!$A$1:$A$5");
  book->Save();
  // Reads the file at package level, where the chart sheet and its raw XML can be seen; Worksheets
  // leaves it out.
  auto doc = xlsx::Document::Open(file);
  ASSERT_EQ(doc->Sheets().size(), 2u);
  EXPECT_EQ(doc->RawPart("xl/chartsheets/sheet1.xml"), chart);
  // ASSERT stops the test here if a name is lost, before Names()[1] would read past the end.
  ASSERT_EQ(doc->Names().size(), 2u);
  EXPECT_EQ(doc->Names()[1].name, "_xlnm.Print_Titles");
  EXPECT_EQ(doc->Names()[1].localSheet, 1);
}

}  // namespace
