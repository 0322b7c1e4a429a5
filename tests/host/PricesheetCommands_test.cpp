// The facade's administration driven end to end through the host program, on a real workbook
// file that a peer (openpyxl) edits and reads back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "components/orvdata/Installation.h"
#include "engine/contracts/ErpConnection.h"
#include "platform/registry/Store.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

const std::string kProgram = PRICESHEET_EXE;

class PricesheetCommandsTest : public ::testing::Test {
 protected:
  testsupport::RunResult Pricesheet(std::vector<std::string> args) {
    args.insert(args.begin(), {kProgram, "--home", (dir.Path() / "home").string()});
    return testsupport::Run(args);
  }
  // Runs a few lines of Python with the workbook opened as wb and its sheet as ws.
  // Further arguments follow as sys.argv[2:].
  testsupport::RunResult Peer(const std::string& code, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"/usr/bin/python3", "-c",
                                  "import sys, openpyxl\n"
                                  "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                  "ws = wb['Prices']\n" +
                                      code,
                                  book.string()};
    args.insert(args.end(), more.begin(), more.end());
    return testsupport::Run(args);
  }

  testsupport::TempDir dir;
  std::filesystem::path demo = dir.Path() / "demo";
  std::filesystem::path book = demo / "prices.xlsx";
};

TEST_F(PricesheetCommandsTest, SetupLayoutCheckAndClearOnARealWorkbook) {
  auto run = Pricesheet({"setup", "--demo", demo.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(demo / "erp.db"));
  ASSERT_TRUE(std::filesystem::exists(book));

  run = Pricesheet({"admin", book.string(), "--layout", "sop=1,pop=1,rows=10", "--no-input"});
  ASSERT_EQ(run.status, 0) << run.output;

  // a person fills the sheet with another program
  run = Peer(
      "print(len(wb.defined_names.definedName))\n"
      "ws['A6'] = 'P100'\n"
      "ws['I6'] = 12.5\n"
      "ws['H1'] = 'S01'\n"
      "ws['N4'] = 'SUP1'\n"
      "ws['AZ1'] = 'note'\n"
      "wb.save(sys.argv[1])\n");
  ASSERT_EQ(run.status, 0) << run.output;

  run = Pricesheet({"check", book.string(), "--sheet", "Prices"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("form complete price lists"), std::string::npos) << run.output;

  // without --yes and without a terminal the confirmation stays unanswered: the file is untouched
  const std::string before = testsupport::FileBytes(book);
  run = Pricesheet({"clear", book.string()});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Confirm cleardown of data on sheet?"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::FileBytes(book), before);

  run = Pricesheet({"clear", book.string(), "--yes"});
  ASSERT_EQ(run.status, 0) << run.output;
  run = Peer(
      "print(len(wb.defined_names.definedName))\n"
      "print([ws[a].value for a in ('A6', 'I6', 'H1', 'N4')])\n"
      "print([ws[a].value for a in ('G1', 'I5', 'AZ1')])\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "25\n[None, None, None, None]\n['Price List 1', 'Price 1', 'note']\n");
}

// A name that another program shows as present but that no range can be made of counts as not
// placed; check says which and why, beside the validation's own message.
TEST_F(PricesheetCommandsTest, CheckNamesARangeThatCannotBeUsedAndWhy) {
  ASSERT_EQ(Pricesheet({"setup", "--demo", demo.string()}).status, 0);
  const std::string original = testsupport::FileBytes(book);
  struct Case {
    const char* refersTo;
    const char* why;
  };
  const Case cases[] = {
      {"#REF!", "it refers to #REF! (its cells were deleted)"},
      {"Prices!$G$10:$G$20,Prices!$H$10:$H$20", "it has more than one area"},
      {"Other!$A$2:$A$9", "it refers to sheet Other, not this one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refersTo);
    std::ofstream(book, std::ios::binary | std::ios::trunc) << original;
    ASSERT_EQ(Peer("wb.create_sheet('Other')\n"
                   "wb.defined_names.get('sop_price02', 0).attr_text = sys.argv[2]\n"
                   "wb.save(sys.argv[1])\n",
                   {c.refersTo})
                  .status,
              0);
    const std::string before = testsupport::FileBytes(book);
    auto run = Pricesheet({"check", book.string()});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("SOP Group Price list 02 Should Be fully defined"), std::string::npos) << run.output;
    EXPECT_NE(
        run.output.find(std::string("the range sop_price02 cannot be used: ") + c.why + "; it counts as not placed"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(testsupport::FileBytes(book), before);
  }
  // an intact book names nothing
  std::ofstream(book, std::ios::binary | std::ios::trunc) << original;
  auto run = Pricesheet({"check", book.string()});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("cannot be used"), std::string::npos) << run.output;
}

TEST_F(PricesheetCommandsTest, AnIncompleteLayoutIsRefusedAndNamed) {
  ASSERT_EQ(Pricesheet({"setup", "--demo", demo.string()}).status, 0);
  const std::string before = testsupport::FileBytes(book);
  auto again = Pricesheet({"setup", "--demo", demo.string()});
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("erp.db exists already; nothing was changed"), std::string::npos) << again.output;
  EXPECT_EQ(testsupport::FileBytes(book), before);
  auto run = Pricesheet({"admin", book.string(), "--remove", "sop_new_price02"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("SOP Group Price list 02 Should Be fully defined"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::FileBytes(book), before);

  // a peer breaks a date pair; check names it
  ASSERT_EQ(Peer("wb.defined_names.delete('pop_end_date02', 0)\nwb.save(sys.argv[1])\n").status, 0);
  run = Pricesheet({"check", book.string()});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("need to be present or no date range at all.  (Price List: POP-02)"), std::string::npos)
      << run.output;

  run = Pricesheet({"check", book.string(), "--erp", (dir.Path() / "other.db").string()});
  EXPECT_EQ(run.status, 2) << "check opens no ERP: " << run.output;

  run = Pricesheet({"check", book.string(), "--sheet", "Nowhere"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("has no sheet named \"Nowhere\""), std::string::npos) << run.output;
}

TEST_F(PricesheetCommandsTest, LayoutTakesItsKeysInAnyOrderUpToTheSheetsLastRow) {
  ASSERT_EQ(Pricesheet({"setup", "--demo", demo.string()}).status, 0);
  const std::string before = testsupport::FileBytes(book);
  auto run = Pricesheet({"admin", book.string(), "--layout", "rows=1048572,pop=0,sop=1", "--no-input"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("1 to 1048571 detail rows, not 1048572"), std::string::npos) << run.output;
  EXPECT_TRUE(testsupport::FileBytes(book) == before) << "the file was written";
  for (const char* bad : {"sop=1,sop=2,rows=3", "sop=1,rows=3", "sop=1,pop=0,rows=3,cols=2", "sop=-1,pop=0,rows=3"}) {
    run = Pricesheet({"admin", book.string(), "--layout", bad, "--no-input"});
    EXPECT_EQ(run.status, 2) << bad << ": " << run.output;
    EXPECT_NE(run.output.find("is not sop=N,pop=M,rows=R"), std::string::npos) << run.output;
  }
  run = Pricesheet({"admin", book.string(), "--layout", " rows = 1048571, POP=0 ,sop=1", "--no-input"});
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pricesheet({"inspect", book.string()});
  EXPECT_NE(run.output.find("$A$6:$A$1048576"), std::string::npos) << run.output;
}

TEST_F(PricesheetCommandsTest, ACancelledAdministrationWritesNothing) {
  ASSERT_EQ(Pricesheet({"setup", "--demo", demo.string()}).status, 0);
  ASSERT_EQ(Pricesheet({"admin", book.string(), "--layout", "sop=1,pop=0,rows=10", "--no-input"}).status, 0);
  const std::string before = testsupport::FileBytes(book);
  // A layout writes the captions of its lists into cells: a cancel takes those back as well.
  for (const char* answer : {"admin * = place sop_price01 I6:I9; cancel", "admin * = layout 2 1 20; cancel"}) {
    SCOPED_TRACE(answer);
    auto run = Pricesheet({"admin", book.string(), "--no-input", "--answer", answer});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("saved the ranges"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("left as they were"), std::string::npos) << run.output;
    EXPECT_TRUE(testsupport::FileBytes(book) == before) << "the file was written";
  }
}

// A chart sheet in view is no spreadsheet: nothing is done to the worksheet beside it.
TEST_F(PricesheetCommandsTest, AChartSheetInViewIsNoSpreadsheetAndNothingIsChanged) {
  ASSERT_EQ(Pricesheet({"setup", "--demo", demo.string()}).status, 0);
  ASSERT_EQ(Pricesheet({"admin", book.string(), "--layout", "sop=1,pop=0,rows=10", "--no-input"}).status, 0);
  auto run = Peer(
      "ws['A6'] = 'P100'\n"
      "wb.create_chartsheet('Chart')\n"
      "wb.active = 1\n"
      "wb.save(sys.argv[1])\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string before = testsupport::FileBytes(book);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"clear", book.string(), "--yes"}, std::vector<std::string>{"check", book.string()},
        std::vector<std::string>{"cells", book.string(), "A6"}}) {
    SCOPED_TRACE(args[0]);
    run = Pricesheet(args);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("You need to have a spreadsheet open"), std::string::npos) << run.output;
    EXPECT_TRUE(testsupport::FileBytes(book) == before) << "the file was written";
  }
  run = Pricesheet({"cells", book.string(), "A6", "--sheet", "Prices"});
  EXPECT_EQ(run.output, "P100\n") << "the worksheet beside the chart keeps its data";

  // a book whose only sheet is a chart sheet
  const auto chartOnly = dir.Path() / "chart-only.xlsx";
  run = testsupport::Run({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.Workbook()\n"
                          "wb.create_chartsheet('Chart')\n"
                          "wb.remove(wb['Sheet'])\n"
                          "wb.save(sys.argv[1])\n",
                          chartOnly.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pricesheet({"cells", chartOnly.string(), "A1"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("You need to have a spreadsheet open"), std::string::npos) << run.output;
  run = Pricesheet({"cells", chartOnly.string(), "A1", "--sheet", "Chart"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("no sheet is named \"Chart\""), std::string::npos) << run.output;
}

// A set-up that fails after the demo company was made current leaves the settings as they were:
// the workbook's name is a link into a folder that does not exist, so saving it fails last.
TEST_F(PricesheetCommandsTest, AFailedDemoSetupPutsTheErpSettingsBack) {
  struct Case {
    const char* name;
    const char* before;  // the company made current before set-up, or nothing
  };
  for (const Case c : {Case{"no company before", nullptr}, Case{"another company before", "Mine"},
                       Case{"a person's own Demo company before", "Demo"}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir here;
    const auto home = here.Path() / "home";
    const auto folder = here.Path() / "demo";
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {kProgram, "--home", home.string()});
      return testsupport::Run(args);
    };
    const auto own = here.Path() / "own.db";
    if (c.before) {
      auto init = run({"erp", "init", own.string(), "--company", c.before, "--description", "kept"});
      ASSERT_EQ(init.status, 0) << init.output;
    }
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(folder / "missing" / "prices.xlsx", folder / "prices.xlsx");

    auto setup = run({"setup", "--demo", folder.string()});
    EXPECT_EQ(setup.status, 1) << setup.output;
    EXPECT_NE(setup.output.find("the folder does not exist"), std::string::npos) << setup.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "erp.db"));

    registry::Store::SetHome(home);
    const auto current =
        registry::Store::Current().GetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue);
    EXPECT_EQ(current, c.before ? std::optional<std::string>(c.before) : std::nullopt);
    const auto entry = orvdata::Installation::FindCompany("Demo");
    if (c.before && std::string(c.before) == "Demo") {
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entry->description, "kept");
      EXPECT_NE(entry->connectionString.find(own.string()), std::string::npos) << entry->connectionString;
    } else {
      EXPECT_FALSE(entry.has_value());
    }
  }
}

}  // namespace
