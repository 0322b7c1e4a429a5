// The host's click path, in process: the add-in loaded from its library by its registration,
// the engine a recording double under its ProgID.

#include "host/MenuClick.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/SpreadsheetHost.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/MenuItems.h"
#include "platform/excel/Range.h"
#include "platform/excel/ShortcutMenu.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/addin/RecordingEngine.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using testsupport::RecordingEngine;

const std::filesystem::path kAddinLibrary = std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "PriceSheetAddin.so";

class MenuClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    com::ClassRegistry::RegisterServer(kAddinLibrary);
    host = std::make_unique<host::SpreadsheetHost>();
    book = host->App()->Workbooks()->Add();
  }
  void TearDown() override { host.reset(); }

  testsupport::TempHome home;
  std::shared_ptr<RecordingEngine::Log> log = std::make_shared<RecordingEngine::Log>();
  com::ClassRegistry::Override engine = RecordingEngine::Register(log);
  std::unique_ptr<host::SpreadsheetHost> host;
  std::shared_ptr<excel::Workbook> book;
};

TEST_F(MenuClickTest, AButtonFoundByCaptionIsClickedAndTheAddinCallsTheEngine) {
  host::MenuClick click(*host);
  click.Button("clear all");
  click.Button("&Upload");
  EXPECT_EQ(log->calls, (std::vector<std::string>{"#1 wkbActive = Book1", "#1 ActiveCell = Sheet1!$A$1",
                                                  "#1 ClearAllRanges()", "#1 wkbActive = Book1",
                                                  "#1 ActiveCell = Sheet1!$A$1", "#1 UploadSOPPriceLists()"}));
}

TEST_F(MenuClickTest, ARightClickHooksTheCellEntriesAndAClickOnOneReachesTheEngine) {
  host::MenuClick click(*host);
  auto cell = book->ActiveSheet()->Range("C3");
  EXPECT_COM_ERROR(click.CellEntry("Brow&se Records"), 5, "The cell menu has no entry \"Brow&se Records\"");
  host->App()->ShortcutMenus(3)->MenuItems()->Add("Brow&se Records", "", "Cut");
  host->App()->CommandBars()->Item("Cell")->Controls()->Item("Brow&se Records")->Tag("PriceListBrowse");
  EXPECT_COM_ERROR_HAS(click.CellEntry("Browse Records"), 5, "does not listen to it");
  log->browseAvailable = true;
  click.RightClick(cell);
  click.RightClick(cell);
  log->calls.clear();
  click.CellEntry("Browse Records");
  EXPECT_EQ(log->calls,
            (std::vector<std::string>{"#1 wkbActive = Book1", "#1 ActiveCell = Sheet1!$C$3", "#1 BrowseRanges()"}));
}

TEST_F(MenuClickTest, WhatCannotBeClickedIsAnErrorNamingIt) {
  host::MenuClick click(*host);
  EXPECT_COM_ERROR(click.Button("Nope"), 5,
                   "The command bar \"Tavelin\" has no button \"Nope\"; the add-in PriceSheetAddin.dsrPriceList makes "
                   "it when it connects");
  host::MenuClick::FindButton(*host->App()->CommandBars()->Item("Tavelin")->Controls(), "Download")->Enabled(false);
  EXPECT_COM_ERROR(click.Button("Download"), 5,
                   "Cannot click the button \"Download\" of the bar \"Tavelin\": it is disabled");
  log->failing = "ClearAllRanges";
  EXPECT_COM_ERROR(click.Button("Clear All"), com::vbObjectError + 1,
                   "Clicking the button \"Clear All\" of the bar \"Tavelin\" failed: ClearAllRanges failed");
  EXPECT_EQ(log->calls.back(), "#1 ClearAllRanges()");
}

TEST_F(MenuClickTest, WithoutTheAddinAClickSaysHowToMendIt) {
  host.reset();
  excel::AddinRegistry::Unregister("PriceSheetAddin.dsrPriceList");
  host = std::make_unique<host::SpreadsheetHost>();
  EXPECT_COM_ERROR_HAS(host::MenuClick(*host).Button("Clear All"), 429,
                       "The spreadsheet add-in PriceSheetAddin.dsrPriceList is not registered");
  EXPECT_COM_ERROR_HAS(host::MenuClick(*host).Button("Clear All"), 429, "run \"pricesheet setup\" to register it");
  EXPECT_TRUE(log->calls.empty());
}

}  // namespace
