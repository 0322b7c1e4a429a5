// The browse and mark commands end to end: the host program with its add-in and engine on the
// demo company and workbook, the file read back by a peer (openpyxl).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

// Shares one demo directory and home across the suite, while the workbook is copied for each test.
// The demo database is not copied, so rows written by an upload stay there for later tests.
class BrowseCommandTest : public ::testing::Test {
 protected:
  // One demo set-up for the suite; each test works on its own copy of the workbook.
  static void SetUpTestSuite() {
    dir = std::make_unique<testsupport::TempDir>();
    auto run = Pricesheet({"setup", "--demo", (dir->Path() / "demo").string()});
    // A failed assertion only leaves this function, so the clearing step below does not run on a
    // demo that was not set up.
    ASSERT_EQ(run.status, 0) << run.output;
    // the browse fills empty rows: the demo workbook's downloaded lists are cleared first
    run = Pricesheet({"--no-input", "clear", (dir->Path() / "demo" / "prices.xlsx").string(), "--yes"});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  // Releases the shared directory when the suite ends instead of at program exit.
  static void TearDownTestSuite() { dir.reset(); }
  void SetUp() override {
    std::filesystem::copy_file(dir->Path() / "demo" / "prices.xlsx", book,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Static because the suite's set-up calls it before a fixture object exists. It needs dir to be
  // set already, since the home directory lies inside it.
  static testsupport::RunResult Pricesheet(std::vector<std::string> args) {
    args.insert(args.begin(), {PRICESHEET_EXE, "--home", (dir->Path() / "home").string()});
    return testsupport::Run(args);
  }
  // Runs a few lines of Python with the workbook opened as wb, its sheet as ws, and the demo
  // company's database as db.
  testsupport::RunResult Peer(const std::string& code) const {
    return testsupport::Run({"/usr/bin/python3", "-c",
                             "import sys, sqlite3, zipfile, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "ws = wb['Prices']\n"
                             "db = sqlite3.connect(sys.argv[2])\n" +
                                 code,
                             book.string(), (dir->Path() / "demo" / "erp.db").string()});
  }

  static std::unique_ptr<testsupport::TempDir> dir;
  // Must stay before book, which builds its path from it.
  testsupport::TempDir mine;
  std::filesystem::path book = mine.Path() / "prices.xlsx";
};

std::unique_ptr<testsupport::TempDir> BrowseCommandTest::dir;

// The picks are given as P0007 then P0003, but the rows follow the list's order, so P0003 lands in
// row 6 and P0007 in row 7.
TEST_F(BrowseCommandTest, TwoStockCodesPickedOnTheFirstProductCellFillTwoRows) {
  auto run = Pricesheet({"--no-input", "browse", book.string(), "A6", "--pick", "P0007", "P0003"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("browsed Prices!A6 and saved"), std::string::npos) << run.output;
  // Rows in list order: code, description, standard price and cost as the ERP holds them.
  run = Peer(
      "for row in (6, 7, 8):\n"
      "    cells = [ws.cell(row, c).value for c in (1, 4, 5, 6)]\n"
      "    print(cells)\n"
      "    if cells[0]:\n"
      "        ref = db.execute('select product, description, price, standard_cost from stock_items"
      " where product = ?', (cells[0],)).fetchone()\n"
      "        print('same' if tuple(cells) == ref else 'differs: %r' % (ref,))\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // The first seven characters are the opening bracket, the quote and the code of row 6.
  EXPECT_EQ(run.output.substr(0, 7), "['P0003") << run.output;
  EXPECT_NE(run.output.find("['P0007', "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("differs"), std::string::npos) << run.output;
  // The line saying same for row 6 must come directly before row 7, which proves that row 6 was
  // really compared with the database.
  EXPECT_NE(run.output.find("same\n['P0007'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[None, None, None, None]"), std::string::npos) << "row 8 untouched\n" << run.output;

  // the picked rows, given a price in list 1, are accepted by an upload
  run = Peer("ws['H1'] = 'RET'; ws['I6'] = 10.5; ws['I7'] = 11.5\nwb.save(sys.argv[1])\n");
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pricesheet({"--no-input", "upload", book.string(), "--existing", "update"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Sheet saved"), std::string::npos) << run.output;
  // Limits the result to rows for no particular customer and with no sequence number, where
  // coalesce treats null like empty text. That leaves the two uploaded prices alone, and both
  // print exactly as binary fractions.
  run = Peer(
      "print(db.execute(\"select product_code, price from sop_price_list where price_list = 'RET'"
      " and product_code in ('P0003', 'P0007') and customer_code = ''"
      " and coalesce(sequence_number, '') = '' order by product_code\").fetchall())\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "[('P0003', 10.5), ('P0007', 11.5)]\n");
}

// Three browses write to the same copy one after another, and a single read at the end checks them
// together, so a later browse must also keep what an earlier one filled.
TEST_F(BrowseCommandTest, CustomersPurchaseListsAndDatesArePickedOrTyped) {
  // A number picks by position, counted from 1. The check below takes index 1 of the ordered
  // query, the same second row.
  auto run = Pricesheet({"--no-input", "browse", book.string(), "B7", "--pick", "2"});
  ASSERT_EQ(run.status, 0) << run.output;
  // The supplier cell of the first purchase list (Z4): the list fills that list's header.
  run = Pricesheet({"--no-input", "browse", book.string(), "Prices!Z4", "--answer", "pick * = 2"});
  ASSERT_EQ(run.status, 0) << run.output;
  // A promotion start date typed on the list's "other" row.
  run =
      Pricesheet({"--no-input", "browse", book.string(), "G6", "--pick", "other", "--answer", "input * = 2027-04-17"});
  ASSERT_EQ(run.status, 0) << run.output;
  // Each comparison covers the picked cell and the cells filled along with it: the customer's name
  // in C7, and the purchase list's code and description in Z1 and Z3 above the supplier.
  run = Peer(
      "print(ws['G6'].value.date())\n"
      "print((ws['B7'].value, ws['C7'].value) ==\n"
      "      db.execute('select customer, name from customers order by customer').fetchall()[1])\n"
      "print((ws['Z4'].value, ws['Z1'].value, ws['Z3'].value) ==\n"
      "      db.execute(\"select customer_code, price_list, description from pop_price_list\"\n"
      "                 \" where product_code = '' order by 1, 2\").fetchall()[1])\n"
      "print(ws['Z4'].value, ws['Z1'].value)\n");
  EXPECT_EQ(run.output, "2027-04-17\nTrue\nTrue\nS200 P1\n");
}

TEST_F(BrowseCommandTest, ErrorsExitOneAndLeaveTheFileAsItWas) {
  // Each case has to exit with 1, print its message and leave the file alone. In the case with too
  // many rows, A6 is row 1 of the product range, so A504 is row 499; with room for only 2 rows
  // from there, 3 picks are refused as a whole.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      // A cell outside every range: the entry is disabled there.
      {"outside",
       {"--no-input", "browse", "BOOK", "Z900", "--pick", "1"},
       "No browse applies to the cell Prices!Z900 (the cell menu's entry \"Browse Records\" is disabled there)"},
      // A description cell is in a range, but not a browsable one.
      {"description", {"--no-input", "browse", "BOOK", "D6", "--pick", "1"}, "No browse applies to the cell Prices!D6"},
      {"purchase services off the product column",
       {"--no-input", "browse", "BOOK", "B6", "--entry", "po-services"},
       "Browse not available for this Excel cell"},
      {"too many rows",
       {"--no-input", "browse", "BOOK", "A504", "--pick", "1", "2", "3"},
       "3 rows were picked at Prices!A504, but from row 499 only 2 fit in the range \"product\""},
      {"unknown code",
       {"--no-input", "browse", "BOOK", "A6", "--pick", "NOSUCH"},
       "The pick list \"Stock Items\" has no row or code \"NOSUCH\""},
      {"unanswered", {"--no-input", "browse", "BOOK", "A6"}, "No answer was given for the pick list \"Stock Items\""},
      {"not a cell", {"--no-input", "browse", "BOOK", "A6:B7"}, "\"A6:B7\" is not one cell"},
      {"no such sheet", {"--no-input", "browse", "BOOK", "Notes!A1"}, "The workbook has no sheet named \"Notes\""},
  };
  // Read once before the loop, so a change made by one case would also show up in the cases after
  // it.
  const std::string before = testsupport::FileBytes(book);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy because the cases are const and BOOK has to become the real path.
    std::vector<std::string> args = c.args;
    for (auto& a : args) {
      if (a == "BOOK") a = book.string();
    }
    const auto run = Pricesheet(args);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(testsupport::FileBytes(book), before);
  }
  // An entry name the option does not accept is a command line error and gives 2, unlike the
  // failures above, which give 1.
  EXPECT_EQ(Pricesheet({"browse", book.string(), "A6", "--entry", "everything"}).status, 2);
}

TEST_F(BrowseCommandTest, MarkAndUnmarkKeepTheMarkInTheFile) {
  // An .xlsx file is a zip archive, so the custom properties are read straight from their XML. The
  // first answer tells whether the property exists, the second whether a true boolean occurs in
  // that part, so False True cannot stand for a marked book.
  const std::string property =
      "x = zipfile.ZipFile(sys.argv[1]).read('docProps/custom.xml').decode()\n"
      "print('PriceListBrowse' in x, '<vt:bool>true</vt:bool>' in x)\n";
  auto peer = Peer(property);
  EXPECT_EQ(peer.output, "True True\n") << "the demo workbook is marked\n" << peer.output;

  auto run = Pricesheet({"mark", book.string(), "--remove"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Peer(property).output, "True False\n") << "the property stays, False";
  // The same kind of browse that works on a marked book is refused here, and its message names the
  // command that sets the mark.
  run = Pricesheet({"--no-input", "browse", book.string(), "A6", "--pick", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("is not marked for browsing"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("pricesheet mark "), std::string::npos) << run.output;

  // Taken after the first removal, so the bytes show that removing the mark a second time does not
  // even save the file again.
  const std::string unmarked = testsupport::FileBytes(book);
  run = Pricesheet({"mark", book.string(), "--remove"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("is not marked for browsing; nothing to do"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::FileBytes(book), unmarked);

  // Marking again turns the property that was kept as False back to True, and the browse refused
  // above then succeeds.
  run = Pricesheet({"mark", book.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Peer(property).output, "True True\n");
  run = Pricesheet({"--no-input", "browse", book.string(), "A6", "--pick", "1"});
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
