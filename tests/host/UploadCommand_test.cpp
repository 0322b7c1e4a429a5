// pricesheet upload driven as a person's script would: the demo set-up, a workbook that a peer
// (openpyxl) fills, a company database on each provider, and the exit status and output read
// back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

// Drives the upload command on SQLite and PostgreSQL and judges it by exit status, output and
// stored rows. A test fills the sheet through Python, runs the program, and then reads the
// database over its own connection. On SQLite the database is the file the demo set-up made; on
// PostgreSQL it is a test database passed with --erp. Later tests also log the program's database
// calls, count the statements, and make a chosen call fail. Several tests run more than one upload
// against the same database, so their cases build on each other.
class UploadCommandTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    auto run = Pricesheet({"setup", "--demo", demo.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // each case fills the sheet itself: the demo workbook's downloaded lists are cleared first
    run = Pricesheet({"--no-input", "clear", book.string(), "--yes"});
    ASSERT_EQ(run.status, 0) << run.output;
    // SQLite needs nothing more, since the demo set-up already made its database file. For
    // PostgreSQL a database is created and filled here, and if that cannot be done the test is
    // skipped with the reason rather than failed.
    if (std::string(GetParam()) == testsupport::kPostgres) {
      database = std::make_unique<testsupport::TestDatabase>(GetParam());
      std::string why;
      if (!database->Create(&why)) GTEST_SKIP() << why;
      run = Pricesheet({"erp", "init", database->ConnectionString(), "--demo"});
      ASSERT_EQ(run.status, 0) << run.output;
      erp = {"--erp", database->ConnectionString()};
    }
  }

  testsupport::RunResult Pricesheet(std::vector<std::string> args) {
    args.insert(args.begin(), {PRICESHEET_EXE, "--home", (dir.Path() / "home").string()});
    return testsupport::Run(args);
  }
  // pricesheet --no-input upload BOOK [--erp ...] and the options given.
  testsupport::RunResult Upload(std::vector<std::string> options = {}) {
    // The database arguments come before the test's own options. On SQLite erp is empty and the
    // command line carries no --erp.
    std::vector<std::string> args{"--no-input", "upload", book.string()};
    args.insert(args.end(), erp.begin(), erp.end());
    args.insert(args.end(), options.begin(), options.end());
    return Pricesheet(args);
  }
  // Runs a few lines of Python with the workbook opened as wb and its sheet as ws, then saves it.
  void Fill(const std::string& code) {
    // The code is pasted in at the top level of the script, so its lines must start without
    // indentation. The workbook path goes in as an argument, which spares it any quoting inside
    // the script.
    auto run = testsupport::Run({"/usr/bin/python3", "-c",
                                 "import sys, openpyxl\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                 "ws = wb['Prices']\n" +
                                     code + "\nwb.save(sys.argv[1])\n",
                                 book.string()});
    // ASSERT_EQ returns from the function it stands in, so Fill has to return void.
    ASSERT_EQ(run.status, 0) << run.output;
  }
  // Every stored price row, one text a row; `where` narrows it.
  std::string Stored(const std::string& where = "1 = 1") {
    auto db = std::make_shared<ado::Connection>();
    // Without a test database the demo's own file is opened, the same one the program uses when no
    // --erp is given.
    db->Open(database ? database->ConnectionString() : "Provider=SQLite;Data Source=" + (demo / "erp.db").string());
    std::string text;
    for (const char* table : {"sop_price_list", "pop_price_list"}) {
      // The condition goes into the SQL text as it is, and is applied to both tables, so it may
      // name only columns that both have.
      auto rs = db->Execute(std::string("select * from ") + table + " where " + where +
                            " order by price_list, customer_code, product_code, sequence_number");
      for (; !rs->Eof(); rs->MoveNext()) {
        // A row begins with its table's name and ends with a line break. Tests rely on this: an
        // empty text means no row matched, and counting line breaks counts rows.
        text += table;
        for (int32_t i = 0; i < rs->FieldCount(); ++i) text += "|" + rs->Fields(i).Value().ToString();
        text += "\n";
      }
    }
    return text;
  }
  // What the database holds, to compare before and after: the file's bytes for SQLite.
  std::string State() { return database ? Stored() : testsupport::FileBytes(demo / "erp.db"); }

  // demo is built from dir and book from demo, so they must be declared in this order.
  testsupport::TempDir dir;
  std::filesystem::path demo = dir.Path() / "demo";
  std::filesystem::path book = demo / "prices.xlsx";
  // Null on SQLite. Other members use this to tell which provider the test runs on.
  std::unique_ptr<testsupport::TestDatabase> database;
  std::vector<std::string> erp;
};

// The demo's retail list RET (undated rows P0001 to P0100, VAT Y) in list 1 of the sheet, rows
// 6 and 7 changing a price and a VAT flag.
const char* const kRetailChanges =
    "ws['H1'] = 'RET'\n"
    "ws['A6'] = 'P0005'; ws['I6'] = 99.5; ws['K6'] = 'Y'\n"
    "ws['A7'] = 'P0006'; ws['I7'] = 75; ws['K7'] = 'N'\n";

TEST_P(UploadCommandTest, StoresExactlyTheChangesOfTheSheetAndLeavesTheWorkbookFile) {
  Fill(kRetailChanges);
  // The stored rows are split by one condition and its negation: the rows of the two products in
  // RET, and the rest. The rest must come back unchanged, while the first part is compared with an
  // edited copy.
  const std::string others = Stored("not (price_list = 'RET' and product_code in ('P0005', 'P0006'))");
  const std::string changed = Stored("price_list = 'RET' and product_code in ('P0005', 'P0006')");
  const std::string workbook = testsupport::FileBytes(book);

  auto run = Upload({"--existing", "update"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Sheet saved"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::FileBytes(book), workbook) << "an upload never rewrites the workbook";
  EXPECT_EQ(Stored("not (price_list = 'RET' and product_code in ('P0005', 'P0006'))"), others);
  // the undated rows (no sequence number) take the sheet's price and flag; the promotions stay
  std::string expected = changed;
  // Edits one row of the expected text. It finds the row by a part of it, steps back to the start
  // of that line, and replaces the first match of the old value from there.
  const auto replace = [&](const std::string& row, const std::string& from, const std::string& to) {
    const size_t found = expected.find(row);
    ASSERT_NE(found, std::string::npos) << row << " in\n" << expected;
    // The first row has no line break before it, so its line starts at 0. For the others the start
    // is one past the previous line break.
    const size_t line = expected.rfind('\n', found) == std::string::npos ? 0 : expected.rfind('\n', found) + 1;
    const size_t at = expected.find(from, line);
    // The search for the old value could run on into a later row. Requiring the match to lie
    // before this line's end keeps the edit within the chosen row.
    ASSERT_LT(at, expected.find('\n', line)) << from << " in " << row;
    expected.replace(at, from.size(), to);
  };
  // The empty field after the product code picks the undated row, since a promotion has a sequence
  // number there.
  replace("|P0005||PACK|", "|63.44|", "|99.5|");
  // Only the flag changes: the sheet's price of 75 is expected to be stored already. The line
  // break in the pattern ties the match to the last column.
  replace("|P0006||EACH|", "|100|Y\n", "|100|N\n");
  EXPECT_EQ(Stored("price_list = 'RET' and product_code in ('P0005', 'P0006')"), expected);
}

TEST_P(UploadCommandTest, AnInvalidVatFlagNamesItsRowAndCellAndWritesNothing) {
  // The added line runs after the shared ones, so K7 ends as X instead of N. Row 6 stays a valid
  // change, and the unchanged state below shows that it was not stored either.
  Fill(std::string(kRetailChanges) + "ws['K7'] = 'X'\n");
  const std::string before = State();
  auto run = Upload({"--existing", "update"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Invalid VatIndicator"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("row 7, product Prices!A7, list sop1 Prices!G7:L7, cell Prices!K7"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("no price list was saved"), std::string::npos) << run.output;
  EXPECT_EQ(State(), before);
}

TEST_P(UploadCommandTest, AFailureWhileSavingSaysWhichListsWereSaved) {
  // list 1 a new list that saves; list 2 two overlapping promotions of one product
  Fill(
      "ws['H1'] = 'N1'\n"
      "ws['A6'] = 'P0001'; ws['I6'] = 1.5\n"
      "ws['N1'] = 'N2'\n"
      "ws['A8'] = 'P0002'; ws['O8'] = 3\n"
      "ws['A9'] = 'P0002'; ws['O9'] = 2; ws['M9'] = '2025-01-01'; ws['N9'] = '2025-01-31'\n"
      "ws['A10'] = 'P0002'; ws['O10'] = 2; ws['M10'] = '2025-01-15'; ws['N10'] = '2025-02-15'\n"
      "import datetime\n"
      "for c in ('M9', 'N9', 'M10', 'N10'): ws[c] = datetime.datetime.fromisoformat(ws[c].value)\n");
  // No --existing is needed, because neither N1 nor N2 is stored yet.
  auto run = Upload();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("saved: SOP Price List 1 (Price:N1)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("not saved: SOP Price List 2 (Price:N2)"), std::string::npos) << run.output;
  // Lists are saved one after the other: N1 stays stored although N2 fails after it. The
  // promotions of N2 overlap from 15 to 31 January, and none of its rows remain, not even the
  // undated one.
  EXPECT_NE(Stored("price_list = 'N1'"), "");
  EXPECT_EQ(Stored("price_list = 'N2'"), "");
}

TEST_P(UploadCommandTest, OptionsAnswerTheDialogsAndPrompts) {
  Fill(
      "ws['H1'] = 'RET'\n"
      "ws['A6'] = 'P0005'; ws['I6'] = 99.5\n"
      "ws['N1'] = 'N2'\n"
      "ws['A7'] = 'ZZ-1'; ws['O7'] = 3\n");
  // The cases run in order on one database, and the ones that save stand last. An earlier save of
  // N2 would break the later checks that it is absent. By the last case N2 is stored as well, so
  // its --existing answer covers both lists.
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* says;
    bool retSaved, n2Saved;
  } cases[] = {
      // an existing list and no answer for it: the dialog is named and nothing is written
      {{"--lists", "sop1"}, 1, "frmPriceListExist", false, false},
      {{"--lists", "sop1", "--existing", "cancel"}, 0, "nothing was uploaded", false, false},
      {{"--lists", "sop2"}, 1, "Product/Service Code: ZZ-1 not found", false, false},
      {{"--lists", "sop2", "--missing", "refuse"}, 1, "ZZ-1", false, false},
      {{"--lists", "sop4"},
       1,
       "--lists: sop4 is not a price list on the sheet (the sheet offers sop1, sop2)",
       false,
       false},
      {{"--lists", "sop2", "--missing", "accept"}, 0, "Sheet saved", false, true},
      {{"--lists", "SOP1,sop2", "--existing", "replace-products", "--missing", "accept-all"},
       0,
       "Sheet saved",
       true,
       true},
  };
  for (const Case& c : cases) {
    std::string options;
    for (const auto& o : c.options) options += o + " ";
    SCOPED_TRACE(options);
    const std::string before = State();
    auto run = Upload(c.options);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // Where a case saves something the state has to differ, so the full comparison is kept for the
    // cases that store nothing.
    if (!c.retSaved && !c.n2Saved) EXPECT_EQ(State(), before);
    // The price is part of the condition because RET holds P0005 from the start. Only a row at
    // 99.5 shows that this upload stored it.
    EXPECT_EQ(Stored("price_list = 'RET' and product_code = 'P0005' and price = 99.5") != "", c.retSaved);
    EXPECT_EQ(Stored("price_list = 'N2'") != "", c.n2Saved);
  }
}

TEST_P(UploadCommandTest, ADryRunReportsEveryFailingRowAndWhatTheSavesWouldDo) {
  Fill(
      "ws['H1'] = 'RET'\n"
      "ws['A6'] = 'P0005'; ws['I6'] = 99.5; ws['K6'] = 'Y'\n"
      "ws['A7'] = 'P0006'; ws['I7'] = 12.25; ws['K7'] = 'X'\n"
      "ws['A8'] = 'P0007'; ws['I8'] = 12.25; ws['K8'] = 'Q'\n"
      "ws['N1'] = 'TRD'\n"
      "ws['A9'] = 'P0105'; ws['O9'] = 3; ws['Q9'] = 'Z'\n"
      "ws['T1'] = 'RET'\n");
  const std::string before = State();
  // Four rows are filled and three have a wrong flag, in two lists. All three must be reported in
  // one run, so the check goes on past the first failure. The third list has a code but no rows
  // and adds nothing to the count.
  auto run = Upload({"--dry-run", "--existing", "update"});
  EXPECT_EQ(run.status, 1) << run.output;
  for (const char* line : {"SOP list 1 (Price:RET), sheet row 7, cell Prices!K7: Invalid VatIndicator",
                           "SOP list 1 (Price:RET), sheet row 8, cell Prices!K8: Invalid VatIndicator",
                           "SOP list 2 (Price:TRD), sheet row 9, cell Prices!Q9: Invalid VatIndicator",
                           "the dry run found 3 failing rows or lists"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
  }
  EXPECT_EQ(State(), before);

  // the failing rows mended: the saves are tried and rolled back, and counted
  Fill("ws['K7'] = 'N'; ws['K8'] = 'N'; ws['Q9'] = 'N'\n");
  // Only list 1 is tried this time. Its numbers add up: 100 undated rows and 20 promotions make
  // 120, of which 3 are replaced and 117 kept.
  run = Upload({"--dry-run", "--existing", "update", "--lists", "sop1"});
  EXPECT_EQ(run.status, 0) << run.output;
  // RET holds 100 undated rows and 20 promotions; the sheet changes the undated rows of three
  EXPECT_NE(run.output.find("SOP list 1 (Price:RET): 3 lines read; the save would write 120 rows: 117 stored rows "
                            "kept, 3 replaced, 0 dropped, 0 new"),
            std::string::npos)
      << run.output;
  // The saves were tried this time, so this also checks that the rollback left nothing. On SQLite
  // even the file's bytes must be the same.
  EXPECT_EQ(State(), before);
}

TEST_P(UploadCommandTest, ASheetWithoutListsSaysSoOnce) {
  const std::string before = State();
  auto run = Upload();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("No price list on the sheet"), std::string::npos) << run.output;
  // The second search starts just past the first hit. With no hit at all, npos + 1 wraps to 0 and
  // the search again finds nothing, so this asks for at most one "Error".
  EXPECT_EQ(run.output.find("Error", run.output.find("Error") + 1), std::string::npos) << "one error:\n" << run.output;
  EXPECT_EQ(State(), before);
}

TEST_P(UploadCommandTest, WrongOptionsAreUsageErrors) {
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{"--lists", "sop31"},
                                                                                       {"--lists", "sop1,,pop2"},
                                                                                       {"--lists", "list1"},
                                                                                       {"--existing", "keep"},
                                                                                       {"--missing", "maybe"}}) {
    auto run = Upload(options);
    // Status 2 marks a command line that cannot be accepted, while an upload that was tried and
    // failed gives 1. So sop31 gives 2 here, but sop4, a proper name that is just not on the
    // sheet, gives 1 in the test of the options.
    EXPECT_EQ(run.status, 2) << options[0] << " " << options[1] << ": " << run.output;
    EXPECT_NE(run.output.find(options[1]), std::string::npos) << run.output;
  }
}

TEST_P(UploadCommandTest, TwoUploadsOfOneListAtOnceEndWithOneOfThemWhole) {
  // two books of one new list: 300 rows at 1.25, and 200 rows at 2.5
  std::filesystem::path other = demo / "other.xlsx";
  // Copied before either is filled, so both books start from the same cleared sheet.
  std::filesystem::copy_file(book, other);
  Fill(
      "ws['H1'] = 'CC'\n"
      "for r in range(300): ws.cell(row=6 + r, column=1, value='P%04d' % (r + 1)); ws.cell(row=6 + r, column=9, "
      "value=1.25)\n");
  // Fill writes to whichever file book names. Swapping the two paths makes it fill the second
  // workbook, and the swap afterwards puts them back: book then has the 300 rows and other the
  // 200.
  std::swap(book, other);
  Fill(
      "ws['H1'] = 'CC'\n"
      "for r in range(200): ws.cell(row=6 + r, column=1, value='P%04d' % (r + 1)); ws.cell(row=6 + r, column=9, "
      "value=2.5)\n");
  std::swap(book, other);
  const auto upload = [&](const std::filesystem::path& which) {
    // The helper Upload always takes book, so the command is built here for either file. The
    // replace-all answer is needed because from the second round on, and perhaps within the first,
    // CC is already stored.
    std::vector<std::string> args{"--no-input", "upload", which.string(), "--existing", "replace-all"};
    args.insert(args.end(), erp.begin(), erp.end());
    return Pricesheet(args);
  };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The async policy gives each upload a thread of its own. With the default policy the call
    // could be put off until get(), and the two would then run in turn.
    auto first = std::async(std::launch::async, upload, book);
    auto second = std::async(std::launch::async, upload, other);
    const auto a = first.get();
    const auto b = second.get();
    // Whichever upload loses, one must succeed. Two failures would leave the list without either
    // set of rows.
    EXPECT_TRUE(a.status == 0 || b.status == 0) << a.output << "\n" << b.output;
    if (database) {
      // the server lets one of two conflicting saves commit; the other says why it failed
      for (const auto* run : {&a, &b}) {
        if (run->status != 0) EXPECT_NE(run->output.find("serializ"), std::string::npos) << run->output;
      }
    } else {
      // the file database lets the second save wait for the first
      EXPECT_EQ(a.status + b.status, 0) << a.output << "\n" << b.output;
    }
    // the list holds one upload's rows, all of them: its header and 300 rows at 1.25, or 200 at 2.5
    const std::string all = Stored("price_list = 'CC' and product_code <> ''");
    // Selecting by price tells the uploads apart: if all rows equal the rows at 1.25 and number
    // 300, nothing of the other upload is mixed in.
    const std::string first300 = Stored("price_list = 'CC' and product_code <> '' and price = 1.25");
    const std::string first200 = Stored("price_list = 'CC' and product_code <> '' and price = 2.5");
    const auto rows = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_TRUE((rows(all) == 300 && all == first300) || (rows(all) == 200 && all == first200))
        << rows(first300) << " rows of the first upload and " << rows(first200) << " of the second\n"
        << a.output << "\n"
        << b.output;
    // The header row has an empty product code, which is why the row counts above leave that code
    // out. Two uploads must not leave two headers.
    EXPECT_EQ(rows(Stored("price_list = 'CC' and product_code = ''")), 1) << "one header row";
  }
}

// Runs the upload with every database call logged (the ADO layer's PRICESHEET_ADO_FAULT=log:PATH)
// and gives the statements it executed, one text each.
std::vector<std::string> ExecutedStatements(const std::filesystem::path& log) {
  // A log that cannot be opened gives an empty result rather than an error, so callers check that
  // something was logged before they trust a count of zero.
  std::vector<std::string> statements;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    // The first four tab-separated fields of a line are read and whatever follows is ignored. A
    // shorter line leaves the remaining fields empty.
    std::string number, provider, call, statement;
    std::getline(fields, number, '\t');
    std::getline(fields, provider, '\t');
    std::getline(fields, call, '\t');
    std::getline(fields, statement, '\t');
    if (call == "Execute") statements.push_back(statement);
  }
  return statements;
}

// Counts statements, not hits: one that holds the text twice still counts once.
int CountHolding(const std::vector<std::string>& statements, const std::string& part) {
  return static_cast<int>(std::count_if(statements.begin(), statements.end(),
                                        [&](const std::string& s) { return s.find(part) != s.npos; }));
}

TEST_P(UploadCommandTest, TheRowsProductsCustomersAndUnitsAreReadAheadInAFewStatements) {
  // a new list of 450 rows naming 300 products, 40 customers and 3 units; a second list of 20 of
  // those products in a unit of its own: the lists share the product column, not the units
  Fill(
      "ws['H1'] = 'N1'\n"
      "for r in range(450):\n"
      "  ws.cell(row=6 + r, column=1, value='P%04d' % (r % 300 + 1))\n"
      "  ws.cell(row=6 + r, column=2, value='C%03d' % (r % 40 + 1))\n"
      "  ws.cell(row=6 + r, column=9, value=r + 1)\n"
      "  ws.cell(row=6 + r, column=12, value=['BOX', 'KG', 'EACH'][r % 3])\n"
      "ws['N1'] = 'N2'\n"
      "for r in range(450, 470): ws.cell(row=6 + r, column=1, value='P%04d' % (r - 449)); "
      "ws.cell(row=6 + r, column=15, value=2); ws.cell(row=6 + r, column=18, value='PACK')\n");
  const std::filesystem::path log = dir.Path() / "ado.log";
  // Started through env so that the logging variable is set for this one run of the program and
  // not for the test process.
  std::vector<std::string> args{"/usr/bin/env",
                                "PRICESHEET_ADO_FAULT=log:" + log.string(),
                                PRICESHEET_EXE,
                                "--home",
                                (dir.Path() / "home").string(),
                                "--no-input",
                                "upload",
                                book.string()};
  args.insert(args.end(), erp.begin(), erp.end());
  auto run = testsupport::Run(args);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto rows = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  // Products repeat after 300 rows, but with another customer: P0001 comes with C001 in the first
  // row and with C021 300 rows later. All 450 rows are therefore distinct and must be stored.
  EXPECT_EQ(rows(Stored("price_list = 'N1' and product_code <> '' and unit_code in ('BOX', 'KG', 'EACH')")), 450);
  EXPECT_EQ(rows(Stored("price_list = 'N2' and product_code <> '' and unit_code = 'PACK'")), 20);

  const auto statements = ExecutedStatements(log);
  ASSERT_FALSE(statements.empty()) << "nothing logged in " << log;
  for (const char* single : {"where product = ?", "where customer = ?", "where unit_code = ?"}) {
    EXPECT_EQ(CountHolding(statements, single), 0) << "no row looks up on its own: " << single;
  }
  EXPECT_EQ(CountHolding(statements, "from stock_items where product in ("), 1)
      << "the 300 products in one statement, the second list's answered already";
  EXPECT_EQ(CountHolding(statements, "from customers where customer in ("), 1);
  EXPECT_EQ(CountHolding(statements, "from units where unit_code in ("), 2) << "each list's own units";
}

TEST_P(UploadCommandTest, CodesNotReadAheadAreLookedUpAndReportedByTheirRows) {
  // Row 6 is valid in every case, so the read-ahead has a product, a customer and a unit to find,
  // and the trouble comes from the rows a case adds.
  const std::string known = "ws['H1'] = 'N1'\nws['A6'] = 'P0001'; ws['B6'] = 'C001'; ws['I6'] = 1; ws['L6'] = 'BOX'\n";
  struct Case {
    const char* fill;
    int status;
    std::vector<const char*> says;
  } cases[] = {
      // an unknown product on two rows: each row asks, as it would without reading ahead
      {"ws['A7'] = 'ZZ-1'; ws['I7'] = 2\nws['A8'] = 'ZZ-1'; ws['B8'] = 'C001'; ws['I8'] = 3\n",
       0,
       {"Product/Service Code: ZZ-1 not found: Accept (--missing accept)\n"
        "Product/Service Code: ZZ-1 not found: Accept (--missing accept)\n",
        "Sheet saved"}},
      {"ws['A7'] = 'P0002'; ws['B7'] = 'C999'; ws['I7'] = 2\n",
       1,
       {"Customer account C999 not found", "row 7, product Prices!A7"}},
      {"ws['A7'] = 'P0002'; ws['I7'] = 2; ws['L7'] = 'ZZZ'\n",
       1,
       {"Unit code ZZZ not found", "row 7, product Prices!A7"}},
  };
  const std::filesystem::path log = dir.Path() / "ado.log";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    // Empties the cells that an earlier case may have filled, in rows 6 to 11, before writing the
    // good row and the case's own.
    Fill("for r in range(6, 12):\n  for col in (1, 2, 9, 12): ws.cell(row=r, column=col).value = None\n" + known +
         c.fill);
    // Each count below is meant for one run, so the log of the case before is removed.
    std::filesystem::remove(log);
    const std::string before = State();
    std::vector<std::string> args{"/usr/bin/env",
                                  "PRICESHEET_ADO_FAULT=log:" + log.string(),
                                  PRICESHEET_EXE,
                                  "--home",
                                  (dir.Path() / "home").string(),
                                  "--no-input",
                                  "upload",
                                  book.string(),
                                  "--missing",
                                  "accept",
                                  "--existing",
                                  "replace-all"};
    args.insert(args.end(), erp.begin(), erp.end());
    auto run = testsupport::Run(args);
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const char* text : c.says)
      EXPECT_NE(run.output.find(text), std::string::npos) << text << " in\n" << run.output;
    if (c.status != 0) EXPECT_EQ(State(), before);
    const auto statements = ExecutedStatements(log);
    EXPECT_EQ(CountHolding(statements, "from stock_items where product in ("), 1);
    // the code read ahead is not read again; the one not found is read by its first row only
    EXPECT_EQ(CountHolding(statements, "from stock_items where product = ?"), c.status == 0 ? 1 : 0);
  }
}

TEST_P(UploadCommandTest, AReadAheadThatFailsLeavesTheRowsToReadThemselves) {
  Fill(
      "ws['H1'] = 'N1'\n"
      "ws['A6'] = 'P0001'; ws['B6'] = 'C001'; ws['I6'] = 1; ws['L6'] = 'BOX'\n"
      "ws['A7'] = 'P0002'; ws['I7'] = 2\n");
  // The fault text goes to the database layer as it is: "log:" and a path records the calls, and
  // ",fail:" with a number after it makes that call fail.
  const auto upload = [&](const std::string& fault, std::vector<std::string> options) {
    std::vector<std::string> args{"/usr/bin/env",
                                  "PRICESHEET_ADO_FAULT=" + fault,
                                  PRICESHEET_EXE,
                                  "--home",
                                  (dir.Path() / "home").string(),
                                  "--no-input",
                                  "upload",
                                  book.string()};
    args.insert(args.end(), erp.begin(), erp.end());
    args.insert(args.end(), options.begin(), options.end());
    return testsupport::Run(args);
  };
  // a dry run makes the same calls up to the saves: the number of the products' read-ahead
  const std::filesystem::path log = dir.Path() / "ado.log";
  // Nothing is saved here, so the second run again finds N1 as a new list and its calls keep the
  // same numbers up to the read-ahead.
  auto run = upload("log:" + log.string(), {"--dry-run"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::string number;
  std::ifstream in(log);
  // Stops at the first matching line. The call's number is the text before the first tab.
  for (std::string line; number.empty() && std::getline(in, line);) {
    if (line.find("\tExecute\t") != line.npos && line.find("from stock_items where product in (") != line.npos) {
      number = line.substr(0, line.find('\t'));
    }
  }
  ASSERT_FALSE(number.empty()) << "no read-ahead of the products in " << log;

  const std::filesystem::path failing = dir.Path() / "failing.log";
  run = upload("log:" + failing.string() + ",fail:" + number, {});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Sheet saved"), std::string::npos) << run.output;
  // One line break means that the program printed a single line, the one saying the sheet was
  // saved.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "nothing said of the failure:\n"
                                                                       << run.output;
  EXPECT_NE(Stored("price_list = 'N1' and product_code = 'P0001' and customer_code = 'C001' and unit_code = 'BOX'"),
            "");
  EXPECT_NE(Stored("price_list = 'N1' and product_code = 'P0002' and customer_code = ''"), "");
  const auto statements = ExecutedStatements(failing);
  // The sheet has two rows with different products, and with the read-ahead lost each needs its
  // own look-up.
  EXPECT_EQ(CountHolding(statements, "from stock_items where product = ?"), 2) << "each row read its own product";
  std::ifstream failed(failing);
  std::string failedCall;
  for (std::string line; std::getline(failed, line);) {
    // The tab belongs to the comparison: without it, number 12 would also match a line that starts
    // with 123.
    if (line.rfind(number + "\t", 0) == 0) failedCall = line;
  }
  // Confirms that the number taken from the dry run hit the same call in the real one. Had another
  // call failed, the checks above would say nothing about the read-ahead.
  EXPECT_NE(failedCall.find("where product in ("), std::string::npos) << "the call that failed: " << failedCall;
  EXPECT_TRUE(failedCall.ends_with("\tfailed")) << failedCall;
}

// Runs each test of the suite once per provider. GetParam gives the provider's name, which SetUp
// uses to choose the database.
INSTANTIATE_TEST_SUITE_P(Providers, UploadCommandTest, ::testing::Values(testsupport::kSqlite, testsupport::kPostgres));

}  // namespace
