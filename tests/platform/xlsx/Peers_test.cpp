// Workbooks exchanged with real peers: openpyxl writes fixtures we read, and reads what we save;
// LibreOffice converts what we save.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/excel/Application.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/ZipArchive.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/platform/xlsx/TextDiff.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

using com::Variant;

const std::string kPython = "/usr/bin/python3";
// XLSX_TEST_SCRIPTS must be defined at compile time as the folder that holds make_fixture.py and
// read_back.py.
const std::string kScripts = XLSX_TEST_SCRIPTS;

// GoogleTest builds a new object for every test, so each one starts from a newly generated
// fixture.xlsx and may save over it.
class PeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The short date format is set through a static call and so outlives a single test; setting it
    // here keeps results independent of what ran before.
    com::Date::SetShortDateFormat("dd/mm/yyyy");
    // A skip in SetUp also keeps the test body from running, so the LibreOffice tests need Python
    // as well. If Python exists but the script fails, the test fails with the script's output
    // instead.
    if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "no " << kPython;
    fixture = home.Path() / "fixture.xlsx";
    const auto made = testsupport::Run({kPython, kScripts + "/make_fixture.py", fixture.string()});
    ASSERT_EQ(made.status, 0) << made.output;
  }
  // Opens the file anew on each call, so it sees what the latest save left on disk. An absent part
  // comes back as "(missing)", which makes a part lost in saving differ from the bytes taken
  // earlier.
  std::string Part(const std::filesystem::path& file, const std::string& name) {
    xlsx::ZipArchive zip(file, {});
    const int64_t index = zip.Find(name);
    return index < 0 ? std::string("(missing)") : zip.Read(static_cast<size_t>(index));
  }
  // Declaration order matters: home is constructed before app and destroyed after it, so it exists
  // for the application's whole life.
  testsupport::TempHome home;
  std::filesystem::path fixture;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
};

TEST_F(PeersTest, ReadsAWorkbookOpenpyxlWrote) {
  auto book = app->Workbooks()->Open(fixture);
  auto prices = book->Worksheets()->Item("Prices");
  EXPECT_EQ(prices->Range("A3")->Value(), Variant("GADGET & CO"));
  EXPECT_EQ(prices->Range("B3")->Value(), Variant(-3.0));
  EXPECT_EQ(prices->Range("C2")->Value(), Variant(com::Date::FromYmd(2024, 1, 15)));
  const Variant withTime = prices->Range("C3")->Value();
  // Asserted, not just expected, because the next line dereferences IfDate(), which relies on the
  // value being a date.
  ASSERT_EQ(withTime.Type(), com::VarType::Date);
  // 18:30 is 0.7708333... of a day, which a double cannot hold exactly. The tolerance of 1e-9 days
  // is under a tenth of a millisecond.
  EXPECT_NEAR(withTime.IfDate()->Value(), com::Date::FromYmdHms(2024, 2, 29, 18, 30, 0).Value(), 1e-9);
  // Text() goes through the cell's number format, while Value() above returns the date itself. In
  // the same way 1234567.891 in B4 is shown with two decimals.
  EXPECT_EQ(prices->Range("C2")->Text(), Variant("2024-01-15"));
  EXPECT_EQ(prices->Range("B4")->Text(), Variant("1,234,567.89"));
  EXPECT_EQ(prices->Range("D2")->Value(), Variant(true));
  // Both sheets define their own "product", so the name must resolve against the sheet it is asked
  // on: three cells on Prices, nine rows on Other Sheet.
  EXPECT_EQ(prices->Range("product")->Address(), "$A$2:$A$4");
  auto other = book->Worksheets()->Item("Other Sheet");
  EXPECT_EQ(other->Range("product")->Rows()->Count(), 9);
  EXPECT_EQ(book->Names()->Item("rate")->RefersToRange()->Value(), Variant(0.175));
  auto props = book->CustomDocumentProperties();
  EXPECT_EQ(props->Item("PriceListBrowse")->Value(), Variant(true));
  EXPECT_EQ(props->Item("PriceListBrowse")->Type(), excel::msoPropertyTypeBoolean);
  EXPECT_EQ(props->Item("Owner")->Value(), Variant("Purchasing"));
  // The int32_t makes the expected value an integer variant, matching the vt:i4 element in which
  // the property is stored.
  EXPECT_EQ(props->Item("Lists")->Value(), Variant(int32_t{12}));
}

TEST_F(PeersTest, OpenpyxlReadsWhatWeSaveAndUnmodelledPartsStayIdentical) {
  const std::vector<std::string> unmodelled = {
      "xl/charts/chart1.xml",     "xl/comments/comment1.xml", "xl/drawings/commentsDrawing1.vml",
      "xl/drawings/drawing1.xml", "xl/theme/theme1.xml",      "xl/worksheets/_rels/sheet1.xml.rels",
      "docProps/core.xml"};
  std::map<std::string, std::string> before;
  // The bytes must be taken before Save, which overwrites the fixture in place.
  for (const std::string& part : unmodelled) before[part] = Part(fixture, part);
  auto book = app->Workbooks()->Open(fixture);
  auto prices = book->Worksheets()->Item("Prices");
  // The angle brackets have to be escaped in the saved XML, or the peer could not parse the file
  // or would read other text.
  prices->Range("A5")->Value(Variant("NEW <item>"));
  // The sum is 0.30000000000000004 as a double, so the saved number needs 17 significant digits to
  // come back unchanged; 0.3 would be a different value.
  prices->Range("B5")->Value(Variant(0.1 + 0.2));
  // No number format is set here, yet the listing below expects a date. A date cell in xlsx is a
  // serial number plus a date format, so storing the value must also give the cell such a format.
  prices->Range("C5")->Value(Variant(com::Date::FromYmd(2025, 12, 31)));
  prices->Range("D2")->Value(Variant(false));
  // Only the content of A4 goes: the listing below has no A4 row but still has B4.
  prices->Range("A4")->ClearContents();
  // Adding through the sheet's Names replaces the "product" local to Prices, now ending at row 5,
  // and must leave the one on Other Sheet alone. Adding through the book gives "customer" workbook
  // scope.
  prices->Names()->Add("product", "=Prices!$A$2:$A$5");
  book->Names()->Add("customer", "='Other Sheet'!$C$2:$C$5");
  book->Save();

  const auto read = testsupport::Run({kPython, kScripts + "/read_back.py", fixture.string()});
  ASSERT_EQ(read.status, 0) << read.output;
  // Compared as a whole, so an extra, lost or retyped cell or name fails the test. The numbers and
  // booleans are in Python's notation, such as -3.0 and False.
  const std::string expected =
      "cell\tOther Sheet\tA1\ttext\trate\n"
      "cell\tOther Sheet\tB2\tnumber\t0.175\n"
      "cell\tPrices\tA1\ttext\tProduct\n"
      "cell\tPrices\tA2\ttext\tWIDGET\n"
      "cell\tPrices\tA3\ttext\tGADGET & CO\n"
      "cell\tPrices\tA5\ttext\tNEW <item>\n"
      "cell\tPrices\tB1\ttext\tPrice\n"
      "cell\tPrices\tB2\tnumber\t12.5\n"
      "cell\tPrices\tB3\tnumber\t-3.0\n"
      "cell\tPrices\tB4\tnumber\t1234567.891\n"
      "cell\tPrices\tB5\tnumber\t0.30000000000000004\n"
      "cell\tPrices\tC1\ttext\tStart\n"
      "cell\tPrices\tC2\tdate\t2024-01-15 00:00:00\n"
      "cell\tPrices\tC3\tdate\t2024-02-29 18:30:00\n"
      "cell\tPrices\tC5\tdate\t2025-12-31 00:00:00\n"
      "cell\tPrices\tD1\ttext\tActive\n"
      "cell\tPrices\tD2\tbool\tFalse\n"
      "cell\tPrices\tD3\tbool\tFalse\n"
      "name\tcustomer\t(workbook)\t'Other Sheet'!$C$2:$C$5\n"
      "name\tproduct\tOther Sheet\t'Other Sheet'!$A$1:$A$9\n"
      "name\tproduct\tPrices\tPrices!$A$2:$A$5\n"
      "name\trate\t(workbook)\t'Other Sheet'!$B$2\n";
  EXPECT_EQ(read.output, expected);

  // The parts we do not model are byte-identical to what openpyxl wrote.
  for (const std::string& part : unmodelled) EXPECT_EQ(Part(fixture, part), before[part]) << part;
  // Custom properties, which this openpyxl cannot read, are in the package as written.
  const std::string custom = Part(fixture, "docProps/custom.xml");
  // The searched text runs from the name attribute straight into the value element, so it matches
  // only while name is the last attribute of the property.
  EXPECT_NE(custom.find("name=\"PriceListBrowse\"><vt:bool>true</vt:bool>"), std::string::npos) << custom;
  EXPECT_NE(custom.find("name=\"Lists\"><vt:i4>12</vt:i4>"), std::string::npos) << custom;
}

// Saved again without a change, a book openpyxl wrote is the same package, part for part.
TEST_F(PeersTest, AnUntouchedBookOpenpyxlWroteIsWrittenBackPartForPart) {
  // Read in full before the next line, because Save writes to the same path.
  const auto before = testsupport::ReadPackage(fixture);
  app->Workbooks()->Open(fixture)->Save();
  EXPECT_TRUE(testsupport::SamePackage(before, testsupport::ReadPackage(fixture)));
}

// One LibreOffice conversion: its own profile folder, so runs never share state.
testsupport::RunResult Convert(const std::filesystem::path& file, const std::string& format,
                               const std::filesystem::path& outDir) {
  const std::filesystem::path profile = outDir / ("profile-" + format);
  // For text, the cells as shown (the ninth filter token), comma-separated and in UTF-8.
  const std::string filter = format == "csv" ? "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true" : format;
  // The result lands in outDir under the input's base name with the new extension, so ours.xlsx
  // becomes ours.csv.
  return testsupport::Run({"soffice", "--headless", "-env:UserInstallation=file://" + profile.string(), "--convert-to",
                           filter, "--outdir", outDir.string(), file.string()});
}

TEST_F(PeersTest, LibreOfficeConvertsANewWorkbookWeSaved) {
  // "command -v" is built into the shell, hence the sh call; a non-zero status means soffice is
  // not on the PATH.
  if (testsupport::Run({"sh", "-c", "command -v soffice"}).status != 0) GTEST_SKIP() << "no soffice";
  auto book = app->Workbooks()->Add();
  auto sheet = book->ActiveSheet();
  sheet->Range("A1")->Value(Variant("product"));
  sheet->Range("B1")->Value(Variant("price"));
  sheet->Range("C1")->Value(Variant("start"));
  sheet->Range("A2")->Value(Variant("WIDGET, large"));
  sheet->Range("B2")->Value(Variant(12.5));
  sheet->Range("B2")->NumberFormat("0.00");
  sheet->Range("C2")->Value(Variant(com::Date::FromYmd(2024, 1, 15)));
  sheet->Range("C2")->NumberFormat("yyyy-mm-dd");
  sheet->Range("D2")->Value(Variant(true));
  book->CustomDocumentProperties()->Add("PriceListBrowse", false, excel::msoPropertyTypeBoolean, Variant(true));
  book->CustomDocumentProperties()->Add("Owner", false, excel::msoPropertyTypeString, Variant("Purchasing"));
  const auto file = home.Path() / "ours.xlsx";
  book->SaveAs(file);

  const auto csv = Convert(file, "csv", home.Path());
  ASSERT_EQ(csv.status, 0) << csv.output;
  // The comma in A2 forces quotes, and the number formats yield 12.50 and 2024-01-15. D1 was never
  // set but D2 was, so the header row ends in an empty field.
  EXPECT_EQ(testsupport::FileBytes(home.Path() / "ours.csv"),
            "product,price,start,\n\"WIDGET, large\",12.50,2024-01-15,TRUE\n");
  // CSV carries no document properties. The flat fods format keeps the whole document in one
  // uncompressed XML file, so they can be found by a plain text search.
  const auto fods = Convert(file, "fods", home.Path());
  ASSERT_EQ(fods.status, 0) << fods.output;
  const std::string meta = testsupport::FileBytes(home.Path() / "ours.fods");
  EXPECT_NE(
      meta.find(
          "<meta:user-defined meta:name=\"PriceListBrowse\" meta:value-type=\"boolean\">true</meta:user-defined>"),
      std::string::npos);
  EXPECT_NE(meta.find("<meta:user-defined meta:name=\"Owner\">Purchasing</meta:user-defined>"), std::string::npos);
}

// A date keeps its date format when a book is opened, changed elsewhere and saved again: both
// peers show it as a date, not as its serial number.
TEST_F(PeersTest, DatesStayDatesWhenABookIsSavedAgain) {
  if (testsupport::Run({"sh", "-c", "command -v soffice"}).status != 0) GTEST_SKIP() << "no soffice";
  const auto file = home.Path() / "dates.xlsx";
  {
    auto book = app->Workbooks()->Add();
    auto sheet = book->ActiveSheet();
    sheet->Range("A1")->Value(Variant("start"));
    sheet->Range("A2")->Value(Variant(com::Date::FromYmd(2015, 6, 8)));
    sheet->Range("A2")->NumberFormat("dd/mm/yyyy");
    book->SaveAs(file);
    // Closed before the next block opens the path, so that the date and its format have to come
    // from the file and not from a book still in memory.
    book->Close();
  }
  {
    auto book = app->Workbooks()->Open(file);
    // Touches only B1, so A2 is written back purely from what was loaded.
    book->ActiveSheet()->Range("B1")->Value(Variant("price"));
    book->Save();
    book->Close();
  }
  const auto read = testsupport::Run({kPython, kScripts + "/read_back.py", file.string()});
  ASSERT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("cell\tSheet1\tA2\tdate\t2015-06-08 00:00:00\n"), std::string::npos) << read.output;
  const auto csv = Convert(file, "csv", home.Path());
  ASSERT_EQ(csv.status, 0) << csv.output;
  // Had the format been lost, A2 would show as the serial 42163. The second row ends in a comma
  // because B2 is empty.
  EXPECT_EQ(testsupport::FileBytes(home.Path() / "dates.csv"), "start,price\n08/06/2015,\n");
}

}  // namespace
