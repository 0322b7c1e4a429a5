// The download driven end to end through the host program on the demo company: the workbook
// it saves read back by real peers (openpyxl, LibreOffice), and a failure that leaves the file's
// bytes as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

const std::string kProgram = PRICESHEET_EXE;
const std::string kPython = "/usr/bin/python3";
const std::string kReadDownload = std::string(PRICESHEET_SOURCE_DIR) + "/tests/host/read_download.py";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DownloadCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto run = Pricesheet({"setup", "--demo", demo.string()});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  testsupport::RunResult Pricesheet(std::vector<std::string> args) {
    args.insert(args.begin(), {kProgram, "--home", (dir.Path() / "home").string()});
    return testsupport::Run(args);
  }
  testsupport::RunResult Python(const std::string& code, const std::filesystem::path& file) {
    return testsupport::Run({kPython, "-c", "import sys, openpyxl\n" + code, file.string()});
  }
  // The list's rows as the workbook holds them and as the database holds them.
  void ExpectSheetEqualsDatabase(const std::string& mode, const std::string& nn, const std::string& code,
                                 const std::string& supplier = "") {
    SCOPED_TRACE(mode + nn + " " + code);
    std::vector<std::string> args{kPython, kReadDownload, book.string(), "Prices", (demo / "erp.db").string(), mode,
                                  nn,      code};
    if (!supplier.empty()) args.push_back(supplier);
    auto run = testsupport::Run(args);
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::vector<std::string> sheet, stored;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("S ", 0) == 0) sheet.push_back(line.substr(2));
      if (line.rfind("D ", 0) == 0) stored.push_back(line.substr(2));
    }
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(sheet, stored);
  }

  testsupport::TempDir dir;
  std::filesystem::path demo = dir.Path() / "demo";
  std::filesystem::path book = demo / "prices.xlsx";
};

TEST_F(DownloadCommandTest, WritesEveryRowOfTheChosenListsAsPeersReadThem) {
  const std::string names =
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(sorted((d.name, d.localSheetId, d.attr_text) for d in wb.defined_names.definedName))\n";
  const auto namesBefore = Python(names, book);
  ASSERT_EQ(namesBefore.status, 0) << namesBefore.output;

  auto run = Pricesheet(
      {"--no-input", "download", book.string(), "--list", "sop1=STD", "--list", "sop2=TRD", "--list", "pop1=S100/P1"});
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectSheetEqualsDatabase("sop", "01", "STD");
  ExpectSheetEqualsDatabase("sop", "02", "TRD");
  ExpectSheetEqualsDatabase("pop", "01", "P1", "S100");
  EXPECT_EQ(Python(names, book).output, namesBefore.output) << "the sheet-scoped names are untouched";

  // the header cells, and a number and a date cell as types
  const auto cells = Python(
      "ws = openpyxl.load_workbook(sys.argv[1])['Prices']\n"
      "print([ws[a].value for a in ('H1', 'H2', 'H3', 'N1', 'Z1', 'Z4')])\n"
      "print(ws['I7'].data_type, ws['G7'].is_date, type(ws['G7'].value).__name__)\n",
      book);
  EXPECT_EQ(cells.output,
            "['STD', 'GBP', 'Standard prices', 'TRD', 'P1', 'S100']\n"
            "n True datetime\n");

  // a second download of the same lists changes nothing a peer can see
  const auto values = "ws = openpyxl.load_workbook(sys.argv[1])['Prices']\nprint(list(ws.values))\n";
  const auto first = Python(values, book).output;
  run = Pricesheet({"--no-input", "download", book.string(), "--refresh"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Python(values, book).output, first);
}

TEST_F(DownloadCommandTest, LibreOfficeConvertsTheDownloadWithoutLoss) {
  if (testsupport::Run({"sh", "-c", "command -v soffice"}).status != 0) GTEST_SKIP() << "no soffice";
  auto run = Pricesheet({"--no-input", "download", book.string(), "--list", "sop1=STD", "--list", "pop1=S100/P1"});
  ASSERT_EQ(run.status, 0) << run.output;
  const auto out = dir.Path() / "converted";
  run = testsupport::Run({"soffice", "--headless", "-env:UserInstallation=file://" + (dir.Path() / "lo").string(),
                          "--convert-to", "xlsx", "--outdir", out.string(), book.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  // every cell's value and type, dates as dates, in both files
  const std::string dump =
      "ws = openpyxl.load_workbook(sys.argv[1])['Prices']\n"
      "for row in ws.iter_rows(min_row=1, max_row=60, max_col=40):\n"
      "    print([(type(c.value).__name__, c.value) for c in row if c.value is not None])\n";
  const auto ours = Python(dump, book);
  ASSERT_EQ(ours.status, 0) << ours.output;
  EXPECT_TRUE(Has(ours.output, "('datetime', datetime.datetime(2024, 1, 1, 0, 0))")) << ours.output.substr(0, 2000);
  EXPECT_EQ(Python(dump, out / "prices.xlsx").output, ours.output);
}

TEST_F(DownloadCommandTest, TooManyRowsLeavesTheFileAsItWas) {
  auto run = Pricesheet({"--no-input", "admin", book.string(), "--layout", "sop=1,pop=1,rows=20"});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string before = testsupport::FileBytes(book);
  run = Pricesheet({"--no-input", "download", book.string(), "--list", "sop1=STD", "--list", "pop1="});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(Has(run.output, "Price Lists have too many rows for the ranges you have defined")) << run.output;
  EXPECT_TRUE(Has(run.output, "was not changed")) << run.output;
  EXPECT_EQ(testsupport::FileBytes(book), before);
}

TEST_F(DownloadCommandTest, AnswersAndTheirMistakes) {
  const std::string before = testsupport::FileBytes(book);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      // a code the database does not hold keeps the dialog open: an error, nothing saved
      {{"--list", "sop1=ZZZ"}, 1, "SOP Price List :ZZZ not found"},
      // without answers and without a terminal the dialog stays unanswered
      {{}, 1, "No answer was given for the dialog frmEnterPriceList"},
      // mistakes in the options are usage errors
      {{"--list", "sop31=STD"}, 2, "the slot number runs from 1 to 30"},
      {{"--list", "pop1=P1"}, 2, "a purchase list is SUPPLIER/CODE"},
      {{"--list", "pop1=SUPPLIER9/P1"}, 2, "a supplier code has 1 to 8 characters"},
      {{"--list", "xyz=1"}, 2, "the slot is sopN (a sales list) or popN (a purchase list)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--no-input", "download", book.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.says);
    const auto run = Pricesheet(args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(Has(run.output, c.says)) << run.output;
    EXPECT_EQ(testsupport::FileBytes(book), before);
  }
}

TEST_F(DownloadCommandTest, DataThatLooksLikeAFormulaIsSavedAsText) {
  auto run = testsupport::Run({kPython, "-c",
                               "import sys, sqlite3\n"
                               "db = sqlite3.connect(sys.argv[1])\n"
                               "db.execute(\"update sop_price_list set description = '=1+2' where price_list = 'STD'"
                               " and product_code = ''\")\n"
                               "db.execute(\"update sop_price_list set unit_code = '@A' where price_list = 'STD'\")\n"
                               "db.commit()\n",
                               (demo / "erp.db").string()});
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pricesheet({"--no-input", "download", book.string(), "--list", "sop1=STD"});
  ASSERT_EQ(run.status, 0) << run.output;
  // no formula anywhere in the sheet's part, and the texts are plain strings
  run = testsupport::Run({kPython, "-c",
                          "import sys, zipfile, re\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
                          "strings = z.read('xl/sharedStrings.xml').decode()\n"
                          "print(len(re.findall('<f[ >]', sheet)), '<t>=1+2</t>' in strings, '<t>@A</t>' in strings)\n",
                          book.string()});
  EXPECT_EQ(run.output, "0 True True\n");
}

TEST_F(DownloadCommandTest, WarningsAreMessagesAndListedOnStandardErrorWithoutFailing) {
  // a sheet without the customer column gets customer-specific prices
  auto run = Pricesheet({"--no-input", "admin", book.string(), "--remove", "customer"});
  ASSERT_EQ(run.status, 0) << run.output;
  run = testsupport::Run({"sh", "-c",
                          testsupport::ShellQuote(kProgram) + " --home " +
                              testsupport::ShellQuote((dir.Path() / "home").string()) + " --no-input download " +
                              testsupport::ShellQuote(book.string()) + " --list sop1=STD 2>&1 >/dev/null"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "pricesheet: warning: Warning - customer specific prices found but no customer ranges set up "
            "(SOP Price List 0:STD)\n");
}

}  // namespace
