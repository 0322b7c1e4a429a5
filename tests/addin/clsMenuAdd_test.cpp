/*
 * Checks that clsMenuAdd builds a command bar with a label and a sub-menu of buttons, and that
 * later runs find what is there by caption instead of adding it again. AddAll plays one run: a new
 * object gets its application and sub-menu once, then a caption before each AddItem. The bar is
 * then compared as lines of text. A second application created under the same temporary home
 * stands for a restart, because the bar is kept there between runs.
 */
#include "addin/clsMenuAdd.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/CommandBars.h"
#include "tests/addin/MenuText.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using PriceSheetAddin::clsMenuAdd;

// The sub-menu's controls.
std::shared_ptr<excel::CommandBarControls> SubMenu(excel::CommandBar& bar) {
  // Price List must already be on the bar as a pop-up, so AddAll has to run first.
  return std::dynamic_pointer_cast<excel::CommandBarPopup>(bar.Controls()->Item("Price List"))->Controls();
}

// AddAll adds these in turn, so the buttons it returns stand at the same indexes.
const std::vector<std::string> kCaptions = {"Download", "Upload", "Administration", "Clear All"};

// The bar as the first run builds it: label first, then the sub-menu with the buttons in the
// order of the AddItem calls.
const std::vector<std::string> kFirstRun = {
    "15 Tavelin | tag Tavelin | style 3",
    "10 Price List | tag Price List | tip Sage Price Tavelin | description Price List",
    "  1 Download | tag Download",
    "  1 Upload | tag Upload",
    "  1 Administration | tag Administration",
    "  1 Clear All | tag Clear All",
};

class MenuAddTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();

  // One connection's worth of AddItem calls on `application`, the buttons returned in order.
  static std::vector<std::shared_ptr<excel::CommandBarButton>> AddAll(
      const std::shared_ptr<excel::Application>& application) {
    // A new object for each run, so nothing passes from one run to the next except through the
    // application and its saved bar.
    clsMenuAdd menu;
    menu.appCurrent(application);
    menu.sSubMenu("Price List");
    menu.sSubToolTip("Sage Price Tavelin");
    std::vector<std::shared_ptr<excel::CommandBarButton>> buttons;
    for (const auto& caption : kCaptions) {
      menu.sItemCaption(caption);
      buttons.push_back(menu.AddItem());
    }
    return buttons;
  }
  static std::vector<std::string> Bar(const std::shared_ptr<excel::Application>& application) {
    return testsupport::MenuText(*application->CommandBars()->Item("Tavelin")->Controls());
  }
};

TEST_F(MenuAddTest, FirstRunBuildsAPermanentBarAtTheTopAndReturnsEachButton) {
  const auto buttons = AddAll(app);
  auto bar = app->CommandBars()->Item("Tavelin");
  EXPECT_EQ(bar->Position(), excel::msoBarTop);
  EXPECT_TRUE(bar->Visible());
  // A temporary bar or button would be gone after a restart, so neither may be marked as one.
  EXPECT_FALSE(bar->Temporary());
  EXPECT_EQ(Bar(app), kFirstRun);
  ASSERT_EQ(buttons.size(), 4u);
  for (size_t i = 0; i < buttons.size(); ++i) {
    ASSERT_NE(buttons[i], nullptr);
    EXPECT_EQ(buttons[i]->Caption(), kCaptions[i]);
    EXPECT_FALSE(buttons[i]->Temporary());
  }
}

TEST_F(MenuAddTest, LaterRunsFindEverythingByCaptionAndAddNothing) {
  const auto first = AddAll(app);
  // the same application: the very same button objects come back
  EXPECT_EQ(AddAll(app), first);
  // a restart of the spreadsheet reads the bar back from the settings home
  auto restarted = excel::Application::Create();
  AddAll(restarted);
  EXPECT_EQ(Bar(restarted), kFirstRun);
}

TEST_F(MenuAddTest, WhatAPersonChangedIsMendedOnlyWhereSomethingIsMissing) {
  struct Case {
    const char* what;
    std::function<void(excel::CommandBar&)> change;
    std::vector<std::string> expected;
  };
  // The expected lists pick from kFirstRun by index: 0 is the label, 1 the sub-menu, 2 to 5 its
  // buttons. A deleted Download, index 2, is added again after Clear All and so comes last. The
  // renamed label still has the tag Tavelin but is not recognised, which shows that the search
  // goes by caption and not by tag.
  const Case cases[] = {
      {"a hidden bar is shown again", [](excel::CommandBar& bar) { bar.Visible(false); }, kFirstRun},
      {"a deleted button comes back at the end of the sub-menu",
       [](excel::CommandBar& bar) { SubMenu(bar)->Item("Download")->Delete(); },
       {kFirstRun[0], kFirstRun[1], kFirstRun[3], kFirstRun[4], kFirstRun[5], kFirstRun[2]}},
      {"a renamed title label gets a second label in front",
       [](excel::CommandBar& bar) { bar.Controls()->Item("Tavelin")->Caption("Mine"); },
       {kFirstRun[0], "15 Mine | tag Tavelin | style 3", kFirstRun[1], kFirstRun[2], kFirstRun[3], kFirstRun[4],
        kFirstRun[5]}},
      {"an existing button keeps its own tooltip and tag",
       [](excel::CommandBar& bar) {
         auto upload = SubMenu(bar)->Item("Upload");
         upload->TooltipText("mine");
         upload->Tag("MyTag");
       },
       {kFirstRun[0], kFirstRun[1], kFirstRun[2], "  1 Upload | tag MyTag | tip mine", kFirstRun[4], kFirstRun[5]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A home for each case, so that a bar changed in one case does not reach the next.
    testsupport::TempHome fresh;
    auto application = excel::Application::Create();
    AddAll(application);
    c.change(*application->CommandBars()->Item("Tavelin"));
    // The first application is still open here, so the change must already have been saved for the
    // new one to read it.
    auto restarted = excel::Application::Create();
    AddAll(restarted);
    EXPECT_EQ(Bar(restarted), c.expected);
    // The lines of text do not show whether the bar is visible, so this is the check that decides
    // the hidden bar case.
    EXPECT_TRUE(restarted->CommandBars()->Item("Tavelin")->Visible());
  }
}

TEST_F(MenuAddTest, WithoutAnApplicationAddItemFails) {
  clsMenuAdd menu;
  menu.sItemCaption("Download");
  // Error 91 is the general one for an object variable that is not set, so the message must also
  // name appCurrent.
  EXPECT_COM_ERROR_HAS(menu.AddItem(), 91, "appCurrent");
}

}  // namespace
