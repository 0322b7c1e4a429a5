// The host program as the spreadsheet with its add-ins: setup registers the price-list add-in,
// menu shows its bar, and the commands that are its buttons fail cleanly without it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "addin/clsAddBrowse.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/registry/Store.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

// Runs the host program against a temporary home and checks what it prints, its exit status and
// the bytes of the workbook. Each test starts from a demo set-up that registers the add-in. What a
// run leaves in the home is there for the next run, so the order of runs inside a test matters.
// Between runs a test can change the same settings from its own process, to break the registration
// or mark a workbook.
constexpr const char* kAddin = "PriceSheetAddin.dsrPriceList";

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SpreadsheetHostTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can take the add-in as
  // registered and the demo workbook as present.
  void SetUp() override {
    const auto run = Pricesheet({"setup", "--demo", demo.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("spreadsheet add-in PriceSheetAddin.dsrPriceList \"Velmor Price List Tavelin\": loads "
                              "at start"),
              std::string::npos)
        << run.output;
  }
  testsupport::RunResult Pricesheet(std::vector<std::string> args) const {
    args.insert(args.begin(), {PRICESHEET_EXE, "--home", home.string()});
    return testsupport::Run(args);
  }
  // Changes the settings store between two runs of the program.
  void ChangeStore(const std::function<void()>& change) const {
    // Points this process's store at the home the program is given. Without it the change would
    // not reach the settings that the next run reads.
    registry::Store::SetHome(home);
    change();
  }

  // Members are initialised in the order they are declared: home and demo are built from dir, and
  // book from demo, so this order must stay.
  testsupport::TempDir dir;
  std::filesystem::path home = dir.Path() / "home";
  std::filesystem::path demo = dir.Path() / "demo";
  std::filesystem::path book = demo / "prices.xlsx";
};

TEST_F(SpreadsheetHostTest, MenuShowsTheAddinsBarOnceHoweverOftenItRuns) {
  const auto first = Pricesheet({"menu"});
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string expected =
      "bar \"Tavelin\"  top  visible\n"
      "  label \"Tavelin\"  tag \"Tavelin\"  enabled\n"
      "  popup \"Price List\"  tooltip \"Sage Price Tavelin\"  tag \"Price List\"  enabled\n"
      "    button \"Download\"  tooltip \"Download Price List(s)\"  face 262  tag \"PriceDownload\"  enabled\n"
      "    button \"Upload\"  tooltip \"Update Sage with price list(s) details\"  face 262  tag \"PriceUpload\"  "
      "enabled\n"
      "    button \"Administration\"  tooltip \"Add ranges and general administration\"  face 2932  tag "
      "\"PriceAdmin\"  enabled\n"
      "    button \"Clear All\"  tooltip \"Clear down the spreadsheet\"  face 1742  tag \"PriceClear\"  enabled\n"
      "cell menu \"Cell\"\n"
      "  button \"Cu&t\"  enabled\n";
  // The block is looked for as one text, so the order, the indentation and the neighbouring lines
  // count, not just the captions.
  EXPECT_NE(first.output.find(expected), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("add-in PriceSheetAddin.dsrPriceList \"Velmor Price List Tavelin\": connected"),
            std::string::npos)
      << first.output;
  // the bars are kept between runs: later runs find them and add nothing
  const auto second = Pricesheet({"menu"});
  // The whole output has to match, so a second bar or a doubled button would fail here.
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(Occurrences(Pricesheet({"clear", book.string(), "--yes"}).output, "button"), 0u);
  EXPECT_EQ(Occurrences(Pricesheet({"menu"}).output, "button \"Download\""), 1u);
}

TEST_F(SpreadsheetHostTest, AMarkedWorkbookPutsTheBrowseEntryIntoTheCellMenuWhenItOpens) {
  // Marks the workbook through the add-in's own class and saves it, so the mark travels in the
  // file. The properties are set before AddBrowseToWorkbook, which works on the workbook given to
  // it.
  ChangeStore([&] {
    auto app = excel::Application::Create();
    auto workbook = app->Workbooks()->Open(book);
    PriceSheetAddin::clsAddBrowse mark;
    mark.bNewMethod(true);
    mark.sComponent("PriceListBrowse");
    mark.WorkBook(workbook);
    mark.AddBrowseToWorkbook();
    workbook->Save();
  });
  const auto plain = Pricesheet({"menu"});
  // Without the workbook the entry must be absent. This shows that marking did not leave it behind
  // in the stored menus, and that the next run gets it from opening the file.
  EXPECT_EQ(plain.output.find("Brow&se Records"), std::string::npos) << plain.output;
  const auto opened = Pricesheet({"menu", book.string()});
  EXPECT_NE(opened.output.find("cell menu \"Cell\"\n  button \"Brow&se Records\"  tag \"PriceListBrowse\""),
            std::string::npos)
      << opened.output;
}

TEST_F(SpreadsheetHostTest, WithoutTheAddinTheButtonCommandsSayHowToMendItAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* says;
  };
  const Case cases[] = {
      {"its registration removed", [] { excel::AddinRegistry::Unregister(kAddin); }, "is not registered"},
      {"not loaded at start",
       [] {
         // Find is dereferenced without a check, which relies on the setup run made just before
         // each change. The copied entry keeps its other values and differs in loadBehavior alone.
         auto entry = *excel::AddinRegistry::Find(kAddin);
         entry.loadBehavior = 0;
         excel::AddinRegistry::Register(entry);
       },
       "LoadBehavior 0"},
      {"its library gone",
       [this] { com::ClassRegistry::Register(kAddin, dir.Path() / "gone.so", "PriceSheetAddin_dsrPriceList_Create"); },
       "gone.so"},
  };
  // a change the clear would make, so that an unchanged file shows that nothing ran
  ASSERT_EQ(Pricesheet({"admin", book.string(), "--layout", "sop=1,pop=1,rows=10", "--no-input"}).status, 0);
  const std::string before = testsupport::FileBytes(book);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setup restores the registration before each case, so one case's damage does not carry into
    // the next. It runs without --demo, and the later byte comparison still expects the same
    // workbook.
    ASSERT_EQ(Pricesheet({"setup"}).status, 0);
    ChangeStore(c.change);
    for (const auto& command :
         {std::vector<std::string>{"clear", book.string(), "--yes"},
          std::vector<std::string>{"admin", book.string(), "--layout", "sop=2,pop=0,rows=5", "--no-input"}}) {
      const auto run = Pricesheet(command);
      EXPECT_EQ(run.status, 1) << run.output;
      EXPECT_NE(run.output.find(kAddin), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("run \"pricesheet setup\""), std::string::npos) << run.output;
      EXPECT_EQ(testsupport::FileBytes(book), before);
    }
    // The menu command still ends with status 0 in this state, unlike the button commands above.
    const auto menu = Pricesheet({"menu"});
    EXPECT_EQ(menu.status, 0) << menu.output;
  }
}

TEST_F(SpreadsheetHostTest, GlobalOptionsAreTakenAfterTheCommandToo) {
  // Calls Run directly because the Pricesheet helper puts --home before the command, and this test
  // needs it after.
  const auto run = testsupport::Run({PRICESHEET_EXE, "menu", "--home", home.string(), "--no-input"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\"Velmor Price List Tavelin\": connected"), std::string::npos) << run.output;
  const auto clear = testsupport::Run({PRICESHEET_EXE, "clear", book.string(), "--home", home.string(), "--no-input"});
  // Without --yes the clear needs a confirmation, and --no-input rules out asking. The run
  // therefore fails and names the question it could not put.
  EXPECT_EQ(clear.status, 1) << clear.output;
  EXPECT_NE(clear.output.find("Confirm cleardown of data on sheet?"), std::string::npos) << clear.output;
}

}  // namespace
