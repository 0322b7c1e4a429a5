// The host's inspect and cells commands, run as a person runs them.

#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

using com::Variant;

// Saves a small workbook for each test and runs the host program on it as a separate process.
// Sheet1 stays empty, and Price List holds a text, a date, a formatted number and a boolean in
// B2:C3.
class BookCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto app = excel::Application::Create();
    auto book = app->Workbooks()->Add();
    auto first = book->ActiveSheet();
    auto prices = book->Worksheets()->Add("Price List");
    // The tab inside the text lets the cells test tell an escaped tab within a value from the real
    // tab between columns.
    prices->Range("B2")->Value(Variant("WIDGET\tXL"));
    prices->Range("C2")->Value(Variant(com::Date::FromYmd(2024, 1, 15)));
    prices->Range("B3")->Value(Variant(1234.5));
    prices->Range("B3")->NumberFormat("#,##0.00");
    prices->Range("C3")->Value(Variant(true));
    // This name belongs to the sheet, while rate below belongs to the workbook. Looking up product
    // therefore works on Price List and fails on Sheet1.
    prices->Names()->Add("product", "='Price List'!$B$2:$B$3");
    book->Names()->Add("rate", "=Sheet1!$A$1");
    book->CustomDocumentProperties()->Add("PriceListBrowse", false, excel::msoPropertyTypeBoolean, Variant(true));
    book->CustomDocumentProperties()->Add("Since", false, excel::msoPropertyTypeDate,
                                          Variant(com::Date::FromYmd(2024, 5, 1)));
    // Saved with Sheet1 active; a cells call without --sheet is answered for Sheet1, as the bad
    // input test expects.
    first->Activate();
    book->SaveAs(file);
  }
  // Puts the program and its --home option in front of the command, so the run uses the test's own
  // home directory.
  testsupport::RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {PRICESHEET_EXE, "--home", home.Path().string()});
    return testsupport::Run(args);
  }
  // Must be declared before file, whose initializer calls home.Path().
  testsupport::TempHome home;
  std::filesystem::path file = home.Path() / "book.xlsx";
};

TEST_F(BookCommandsTest, InspectShowsSheetsNamesAndProperties) {
  const auto result = Run({"inspect", file.string()});
  EXPECT_EQ(result.status, 0) << result.output;
  // Compared as a whole, so the order of sections and lines counts too. The empty Sheet1 is listed
  // with the used range A1.
  EXPECT_EQ(result.output,
            "# workbook\n" + file.string() +
                "\n# sheets (name, used range)\nSheet1\tA1\nPrice List\tB2:C3\n"
                "# defined names (name, scope, refers to)\nproduct\tPrice List\t='Price List'!$B$2:$B$3\n"
                "rate\t(workbook)\t=Sheet1!$A$1\n"
                "# custom document properties (name, type, value)\nPriceListBrowse\tBoolean\tTrue\n"
                "Since\tDate\t2024-05-01\n");
}

TEST_F(BookCommandsTest, CellsPrintsWhatEachCellShows) {
  auto result = Run({"cells", file.string(), "B2:C3", "--sheet", "Price List"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, "WIDGET\\tXL\t15/01/2024\n1,234.50\tTRUE\n");
  // The name resolves to B2:B3, one column, so each line holds one cell.
  result = Run({"cells", file.string(), "product", "--sheet", "Price List", "--iso"});
  EXPECT_EQ(result.output, "WIDGET\\tXL\n1,234.50\n");
  // The sheet is found despite the different case. C1 is empty and gives the blank first line, and
  // --iso turns 15/01/2024 into 2024-01-15.
  result = Run({"cells", file.string(), "C:C", "--sheet", "price list", "--iso"});
  EXPECT_EQ(result.output, "\n2024-01-15\nTRUE\n") << "a whole column stops at the last stored row";
}

TEST_F(BookCommandsTest, BadInputIsAClearErrorWithItsExitStatus) {
  // Status 1 stands for a command that failed on its input, 2 for a command line lacking a
  // required argument.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"cells", "FILE", "product"}, 1, "neither a cell address within A1:XFD1048576 nor a name on the sheet Sheet1"},
      {{"cells", "FILE", "A1", "--sheet", "Nope"}, 1, "no sheet is named \"Nope\""},
      {{"inspect", "NOFILE"}, 1, "File not found"},
      {{"inspect", "TEXT"}, 1, "not a workbook"},
      {{"cells", "FILE"}, 2, "RANGE is required"},
  };
  const auto text = home.Path() / "notes.xlsx";
  // Gives plain text an .xlsx name, so the failure has to come from the content and not from the
  // extension.
  testsupport::Run({"sh", "-c", "echo plain text > " + testsupport::ShellQuote(text.string())});
  for (Case& c : cases) {
    // Replaces the placeholder words with real paths in place, which is why the cases are not
    // const.
    for (std::string& a : c.args) {
      if (a == "FILE") a = file.string();
      if (a == "NOFILE") a = (home.Path() / "missing.xlsx").string();
      if (a == "TEXT") a = text.string();
    }
    const auto result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

}  // namespace
