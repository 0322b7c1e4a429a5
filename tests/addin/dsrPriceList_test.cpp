// The add-in against a recording engine registered under the engine's ProgID (what it calls, in
// order), and against the real engine.
#include "addin/dsrPriceList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "addin/clsAddBrowse.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "platform/ui/Service.h"
#include "tests/addin/MenuText.h"
#include "tests/addin/RecordingEngine.h"
#include "tests/support/TempHome.h"

namespace {

using com::Variant;
using PriceSheetAddin::dsrPriceList;
using testsupport::RecordingEngine;

// The cast gives a null pointer both for a control that is missing and for one that is not a
// button, so a caller can test for absence by comparing the result with nullptr.
std::shared_ptr<excel::CommandBarButton> AsButton(const std::shared_ptr<excel::CommandBarControl>& control) {
  return std::dynamic_pointer_cast<excel::CommandBarButton>(control);
}

// A connected add-in with one open workbook and an engine that logs its calls. The log is shared
// by pointer with the registered engine, so a test sets what the engine answers and reads what it
// was asked through the same object.
class PriceListAddinTest : public ::testing::Test {
 protected:
  // Connects a new add-in object to `application` by member name, as the host does.
  static std::shared_ptr<dsrPriceList> Connect(const std::shared_ptr<excel::Application>& application) {
    // The arguments go through Call as variants, so this also covers the add-in's dispatch by
    // name; the last test on the real engine calls OnConnection directly instead.
    auto object = std::make_shared<dsrPriceList>();
    object->Call("OnConnection",
                 {Variant(application), Variant(int32_t{excel::ext_cm_Startup}), Variant::Nothing(), Variant()});
    return object;
  }
  // Looks the button up afresh on each call, from the Tavelin menu down through its Price List
  // popup, so the result is the object the bar holds now and can be compared with a pointer kept
  // from before a reconnection.
  std::shared_ptr<excel::CommandBarButton> MenuButton(const char* caption) const {
    auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(
        app->CommandBars()->Item("Tavelin")->Controls()->Item("Price List"));
    return AsButton(popup->Controls()->Item(caption));
  }
  // Gives null when the cell menu holds no such caption, which is how a test sees that opening an
  // unmarked workbook added nothing.
  std::shared_ptr<excel::CommandBarButton> CellEntry(const char* caption) const {
    return AsButton(app->CommandBars()->Item("Cell")->Controls()->Find(caption));
  }
  // The three cell-menu entries, put there as the workbook hook and the engine do.
  void AddCellEntries(const char* browseTag = "PriceListBrowse") const {
    PriceSheetAddin::clsAddBrowse browse;
    browse.bNewMethod(true);
    browse.WorkBook(book);
    // One object adds all three entries, so caption and tag must both be set anew before each
    // AddBrowseShortcut call.
    for (const auto& [caption, tag] :
         {std::pair{"Brow&se Records", browseTag}, std::pair{"Browse OP Services", "PriceListBrowseService"},
          std::pair{"Browse PO Services", "PriceListBrowsePOService"}}) {
      browse.sCaption(caption);
      browse.sComponent(tag);
      browse.AddBrowseShortcut();
    }
  }
  void RightClick() const { app->RightClick(book->ActiveSheet()->Range("B2")); }
  // The calls logged since the last look, and the log emptied.
  std::vector<std::string> Calls() const {
    // Copied before clearing, so each expectation covers only the calls since the last look. A
    // test also calls this without using the result, just to drop what its preparation logged.
    auto calls = log->calls;
    log->calls.clear();
    return calls;
  }

  // Members are built in this order and destroyed in reverse. The temporary home must exist before
  // the application is created, because the menu bars are kept there; the engine is registered
  // before the add-in connects, and the workbook is added only once the add-in is there.
  testsupport::TempHome home;
  std::shared_ptr<RecordingEngine::Log> log = std::make_shared<RecordingEngine::Log>();
  com::ClassRegistry::Override engine = RecordingEngine::Register(log);
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<dsrPriceList> addin = Connect(app);
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
};

// Connects three times: to a new application, again to the same one after a disconnection, and to
// a second application that shares the settings home. The menu text has to be the same each time,
// so buttons may be neither doubled nor left with altered properties.
TEST_F(PriceListAddinTest, AnotherConnectionFindsTheSameButtonsAndSetsTheirPropertiesAgain) {
  const std::vector<std::string> menu = {
      "15 Tavelin | tag Tavelin | style 3",
      "10 Price List | tag Price List | tip Sage Price Tavelin | description Price List",
      "  1 Download | tag PriceDownload | tip Download Price List(s) | face 262",
      "  1 Upload | tag PriceUpload | tip Update Sage with price list(s) details | face 262",
      "  1 Administration | tag PriceAdmin | tip Add ranges and general administration | face 2932",
      "  1 Clear All | tag PriceClear | tip Clear down the spreadsheet | face 1742",
  };
  // Renders the whole Tavelin menu as text, one line per control with nested ones indented, so one
  // comparison covers order, nesting, tags, tips and faces.
  const auto bar = [](const std::shared_ptr<excel::Application>& a) {
    return testsupport::MenuText(*a->CommandBars()->Item("Tavelin")->Controls());
  };
  EXPECT_EQ(bar(app), menu);
  // Held on to so that the lookup after reconnecting can be checked for the very same object, not
  // just an equal one.
  auto download = MenuButton("Download");
  // Changes three properties, so that a matching menu later proves they were written again and not
  // merely found intact. The tag is among them, so a search for the button by its tag would miss
  // it.
  download->TooltipText("changed");
  download->FaceId(1);
  download->Tag("changed");
  addin->OnDisconnection(excel::ext_dm_HostShutdown, Variant());

  // a second connection to the same application: the same objects, their properties set again
  auto second = Connect(app);
  EXPECT_EQ(MenuButton("Download"), download);
  EXPECT_EQ(bar(app), menu);
  // and after a restart of the spreadsheet, from the bars kept in the settings home
  auto restarted = excel::Application::Create();
  // Here only the text is compared, since the new application has control objects of its own.
  auto third = Connect(restarted);
  EXPECT_EQ(bar(restarted), menu);
  EXPECT_TRUE(log->calls.empty()) << "connecting creates no engine";
}

// Runs every command twice, with its proper tag and with that tag plus an X. The first must reach
// one engine member after workbook and cell are bound; the second must reach nothing.
TEST_F(PriceListAddinTest, EachClickWithItsTagCallsItsEngineMemberAndAnyOtherTagIsIgnored) {
  struct Case {
    // The caption finds the control, cellEntry says in which menu to look, and call is the
    // expected log line without its engine number.
    const char* caption;
    bool cellEntry;
    const char* call;
  };
  const Case cases[] = {
      // the menu buttons
      {"Download", false, "DownloadPriceLists()"},
      {"Upload", false, "UploadSOPPriceLists()"},
      {"Administration", false, "AddRanges(Application)"},
      {"Clear All", false, "ClearAllRanges()"},
      // the cell-menu entries, once hooked by a right-click
      {"Brow&se Records", true, "BrowseRanges()"},
      {"Browse OP Services", true, "BrowseService()"},
      {"Browse PO Services", true, "BrowsePOService()"},
  };
  // The cell entries do nothing until they are hooked, so they are added and right-clicked before
  // the loop. The log is then emptied, because hooking binds workbook and cell and would show up
  // in the first case.
  AddCellEntries();
  RightClick();
  Calls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto button = c.cellEntry ? CellEntry(c.caption) : MenuButton(c.caption);
    ASSERT_NE(button, nullptr);
    button->Execute();
    // Binding comes before the command on every click, and the number stays at #1 through all
    // cases because one engine is reused while the workbook stays the same. The cell is B2 because
    // the right-click above was made there.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"#1 wkbActive = Book1", "#1 ActiveCell = Sheet1!$B$2",
                                                 std::string("#1 ") + c.call}));
    const std::string tag = button->Tag();
    // PriceDownload becomes PriceDownloadX, for example, which a match on the beginning of the tag
    // would still accept. The log must stay empty, so not even the binding may happen for an
    // unknown tag.
    button->Tag(tag + "X");
    button->Execute();
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << "a control tagged " << tag << "X";
    button->Tag(tag);
  }
}

// Separates hooking from refreshing. Hooking only binds workbook and cell; each later right-click
// also asks the engine what is available and sets the first two entries from the answers. The
// cases run on one fixture, so each starts from the states the previous one left.
TEST_F(PriceListAddinTest, TheFirstRightClickHooksTheEntriesAndTheNextOnesRefreshThem) {
  struct Case {
    bool browseAvailable;
    bool servicesAvailable;
    // These follow the two binding calls, so the active cell is expected twice in a row. In the
    // third case the full list is wkbActive, ActiveCell, ActiveCell, BrowseAvailable().
    std::vector<std::string> calls;  // of the second right-click, after binding workbook and cell
    bool browseEnabled;
    bool servicesEnabled;
  };
  const Case cases[] = {
      {true, true, {"ActiveCell = Sheet1!$B$2", "BrowseAvailable()", "BrowseServicesAvailable()"}, true, true},
      {true, false, {"ActiveCell = Sheet1!$B$2", "BrowseAvailable()", "BrowseServicesAvailable()"}, true, false},
      // services are not even asked about when browsing is not available
      {false, true, {"ActiveCell = Sheet1!$B$2", "BrowseAvailable()"}, false, false},
  };
  AddCellEntries();
  // Disabled beforehand so that the PO entry differs from what the first case gives the other two;
  // a refresh that also set this entry would enable it and fail the last check of the loop.
  CellEntry("Browse PO Services")->Enabled(false);
  const std::vector<std::string> bind = {"wkbActive = Book1", "ActiveCell = Sheet1!$B$2"};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "browse " << c.browseAvailable << ", services " << c.servicesAvailable);
    log->browseAvailable = c.browseAvailable;
    log->servicesAvailable = c.servicesAvailable;
    // Only the first case meets entries that are not yet hooked, so the extra right-click belongs
    // to it alone.
    if (first) {
      // hooking leaves the states as they were, whatever the engine would say
      RightClick();
      std::vector<std::string> hooked;
      // Drops the engine prefix: "#1 wkbActive = Book1" becomes "wkbActive = Book1". Three
      // characters are right only while the engine number has a single digit.
      for (const auto& call : Calls()) hooked.push_back(call.substr(3));
      EXPECT_EQ(hooked, bind);
      EXPECT_TRUE(CellEntry("Brow&se Records")->Enabled());
      EXPECT_TRUE(CellEntry("Browse OP Services")->Enabled());
      first = false;
    }
    RightClick();
    std::vector<std::string> expected = bind;
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    std::vector<std::string> refreshed;
    for (const auto& call : Calls()) refreshed.push_back(call.substr(3));
    EXPECT_EQ(refreshed, expected);
    EXPECT_EQ(CellEntry("Brow&se Records")->Enabled(), c.browseEnabled);
    EXPECT_EQ(CellEntry("Browse OP Services")->Enabled(), c.servicesEnabled);
    EXPECT_FALSE(CellEntry("Browse PO Services")->Enabled()) << "the PO entry keeps its state";
  }
}

// The entry has the expected caption but another tag. It must be left alone on every right-click,
// and the add-in must keep looking, so that the entry is picked up once its tag is right.
TEST_F(PriceListAddinTest, AnotherProgramsBrowseEntryIsNotHookedAndEveryRightClickTriesAgain) {
  AddCellEntries("SomeoneElse");
  // Disabled while the engine would report browsing as available, so any refresh would show as the
  // entry becoming enabled.
  CellEntry("Brow&se Records")->Enabled(false);
  log->browseAvailable = true;
  // Two right-clicks are needed: had the first one hooked the entry, the second would have
  // refreshed and enabled it.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(app->RightClick(book->ActiveSheet()->Range("B2")));
  EXPECT_FALSE(CellEntry("Brow&se Records")->Enabled()) << "never refreshed";
  Calls();
  CellEntry("Brow&se Records")->Execute();
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "nobody listens to a control that was not hooked";

  // With the right tag the first right-click hooks and the second refreshes. One alone would leave
  // the entry disabled.
  CellEntry("Brow&se Records")->Tag("PriceListBrowse");
  RightClick();
  RightClick();
  EXPECT_TRUE(CellEntry("Brow&se Records")->Enabled());
}

// Follows the engine's lifetime by the number in front of each log line. A repeated command reuses
// the engine but binds it again; after a change of workbook the old engine is released before the
// new one gets its first call.
TEST_F(PriceListAddinTest, ASwitchOfWorkbookReleasesTheEngineAndTheNextCommandMakesANewOne) {
  MenuButton("Clear All")->Execute();
  MenuButton("Clear All")->Execute();
  auto other = app->Workbooks()->Add();
  MenuButton("Clear All")->Execute();
  // Going back to Book1 does not bring engine #1 back: the upload runs on a third engine, bound to
  // Book1 anew.
  book->Activate();
  MenuButton("Upload")->Execute();
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "#1 wkbActive = Book1",
                         "#1 ActiveCell = Sheet1!$A$1",
                         "#1 ClearAllRanges()",
                         "#1 wkbActive = Book1",
                         "#1 ActiveCell = Sheet1!$A$1",
                         "#1 ClearAllRanges()",
                         "#1 released",
                         "#2 wkbActive = Book2",
                         "#2 ActiveCell = Sheet1!$A$1",
                         "#2 ClearAllRanges()",
                         "#2 released",
                         "#3 wkbActive = Book1",
                         "#3 ActiveCell = Sheet1!$A$1",
                         "#3 UploadSOPPriceLists()",
                     }));
  // Disconnecting must let go of the engine still held, which shows as the only new log line.
  addin->OnDisconnection(excel::ext_dm_HostShutdown, Variant());
  EXPECT_EQ(Calls(), std::vector<std::string>{"#3 released"});
  MenuButton("Clear All")->Execute();
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "a disconnected add-in hears no click";
  EXPECT_NE(MenuButton("Clear All"), nullptr) << "the buttons stay";
}

// Opens two copies of one workbook, saved before and after the browse mark is put in. The unmarked
// copy must cause no engine and no menu change; the marked one must add, hook and refresh the
// entries during the opening itself.
TEST_F(PriceListAddinTest, OpeningAMarkedWorkbookAddsAndHooksTheEntriesAndAnUnmarkedOneChangesNoMenu) {
  const auto cellMenu = [this] { return testsupport::MenuText(*app->CommandBars()->Item("Cell")->Controls()); };
  const auto before = cellMenu();
  const auto plain = home.Path() / "plain.xlsx";
  const auto marked = home.Path() / "marked.xlsx";
  // Must be saved before the mark is added, as both files come from the same workbook.
  book->SaveAs(plain);
  PriceSheetAddin::clsAddBrowse mark;
  mark.bNewMethod(true);
  mark.sComponent("PriceListBrowse");
  mark.WorkBook(book);
  mark.AddBrowseToWorkbook();
  book->SaveAs(marked);
  book->Close();
  // Drops whatever saving, marking and closing may have logged, so the next check concerns the
  // opening alone.
  Calls();

  app->Workbooks()->Open(plain);
  EXPECT_EQ(cellMenu(), before);
  EXPECT_EQ(Calls(), (std::vector<std::string>{})) << "no engine for an unmarked workbook";
  EXPECT_EQ(CellEntry("Brow&se Records"), nullptr);

  // Only browsing is switched on. The services answer keeps the log's default, which is why the
  // sales services entry is expected to be disabled below.
  log->browseAvailable = true;
  app->Workbooks()->Open(marked);
  auto entries = cellMenu();
  const auto cut = std::find(entries.begin(), entries.end(), "1 Cu&t | tag ");
  ASSERT_NE(cut, entries.end());
  // The three lines directly in front of Cut, so this checks the entries' place in the menu as
  // well as their order, tags and states.
  EXPECT_EQ(std::vector<std::string>(cut - 3, cut),
            (std::vector<std::string>{"1 Brow&se Records | tag PriceListBrowse",
                                      "1 Browse OP Services | tag PriceListBrowseService | disabled",
                                      "1 Browse PO Services | tag PriceListBrowsePOService"}));
  // After the shortcut call the sequence is the same as in a refreshing right-click: active cell,
  // browsing, then services.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"#1 wkbActive = marked.xlsx", "#1 ActiveCell = Sheet1!$A$1",
                                      "#1 SpecialShortcutCode(sheet Sheet1, False)", "#1 ActiveCell = Sheet1!$A$1",
                                      "#1 BrowseAvailable()", "#1 BrowseServicesAvailable()"}));
  // hooked at the opening: the first right-click refreshes already
  log->browseAvailable = false;
  // A first right-click that merely hooked would leave the entry enabled as the opening set it.
  app->RightClick(app->ActiveSheet()->Range("A1"));
  EXPECT_FALSE(CellEntry("Brow&se Records")->Enabled());
}

// The add-in with the engine registered from its library, as after pricesheet setup.
TEST(PriceListAddinRealEngineTest, AClickWithoutAWorkbookIsReportedByTheEngineAndReturnsNormally) {
  testsupport::TempHome home;
  const std::filesystem::path lib = std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib";
  for (const char* name : {"OrvPriceListEx.so", "RangeKit.so", "OrvData.so"}) {
    com::ClassRegistry::RegisterServer(lib / name);
  }
  auto recording = std::make_shared<ui::RecordingService>();
  ui::SetCurrent(recording);
  // Queued before the click, so the confirmation has its answer ready when the engine asks.
  recording->Answer(ui::vbOK);  // the engine asks to confirm before it looks for a workbook
  auto app = excel::Application::Create();
  auto addin = std::make_shared<dsrPriceList>();
  addin->OnConnection(app, excel::ext_cm_Startup, nullptr, Variant());
  auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(
      app->CommandBars()->Item("Tavelin")->Controls()->Item("Price List"));
  // The engine's failure must end in its own error report and not travel through the button's
  // event to the host.
  EXPECT_NO_THROW(AsButton(popup->Controls()->Item("Clear All"))->Execute());
  // Reset before the ASSERT below, which leaves the test at once on failure and would otherwise
  // keep this service current for later tests.
  ui::SetCurrent(nullptr);
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].description, "You need to have a spreadsheet open");
  addin->OnDisconnection(excel::ext_dm_HostShutdown, Variant());
}

}  // namespace

namespace {

TEST(PriceListAddinRegistrationTest, RegisteringTheLibraryWritesItsClassesAndAnEntryThatLoadsAtStart) {
  testsupport::TempHome home;
  com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "PriceSheetAddin.so");
  const auto entry = excel::AddinRegistry::Find("PriceSheetAddin.dsrPriceList");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->friendlyName, "Velmor Price List Tavelin");
  EXPECT_EQ(entry->description, "");
  // In the Office add-in settings 3 means connected and loaded at startup.
  EXPECT_EQ(entry->loadBehavior, 3u);
  EXPECT_EQ(entry->commandLineSafe, 0u);
  const std::pair<const char*, const char*> classes[] = {{"PriceSheetAddin.dsrPriceList", "dsrPriceList"},
                                                         {"PriceSheetAddin.clsAddBrowse", "clsAddBrowse"},
                                                         {"PriceSheetAddin.clsExcelVB", "clsExcelVB"}};
  // Creates each class by its ProgID, so a registration that was written but leads to no usable
  // class fails too. TypeName is the class name without the library in front.
  for (const auto& [progId, type] : classes) EXPECT_EQ(com::CreateObject(progId)->TypeName(), type) << progId;
}

}  // namespace
