/*
 * Checks command bars and their controls: what is stored between runs, how a damaged store is
 * reported, how a button raises its event, and how the cell menu is reached through its older
 * view. A second Application over the same temporary home stands for a later run of the host. Bars
 * and controls marked temporary, and entries added to the cell menu, must not reach that later
 * run.
 */
#include "platform/excel/CommandBars.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/MenuItem.h"
#include "platform/excel/MenuItems.h"
#include "platform/excel/ShortcutMenu.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using com::CallKind;
using com::Variant;

// Holds just the home, since the tests create their applications themselves, some of them more
// than one over the same store.
class CommandBarsTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
};

// Gives the captions in the order of the controls, with any & left in, so one comparison checks
// both content and position.
std::vector<std::string> Captions(const excel::CommandBarControls& controls) {
  std::vector<std::string> out;
  for (const auto& c : controls.All()) out.push_back(c->Caption());
  return out;
}

TEST_F(CommandBarsTest, PermanentBarsAreKeptBetweenRunsAndTemporaryOnesAreNot) {
  {
    // The braces release this application and its bars before the next is created, so what is read
    // below has to come from the store.
    auto app = excel::Application::Create();
    auto bar = app->CommandBars()->Add("Tavelin", excel::msoBarTop, false, false);
    bar->Visible(true);
    auto label = bar->Controls()->Add(excel::msoControlLabel, 1);
    label->Caption("Tavelin");
    label->Style(excel::msoButtonIconAndCaption);
    auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(bar->Controls()->Add(excel::msoControlPopup));
    popup->Caption("Price List");
    // The store is a text file with tabs between fields and one record to a line, so a tab,
    // newline or backslash in a value must not be taken for part of the format.
    popup->TooltipText("tab\tand\nnewline \\ kept");
    auto button = popup->Controls()->Add(excel::msoControlButton);
    button->Caption("Download");
    button->Tag("PriceDownload");
    button->FaceId(262);
    button->Enabled(false);
    // The last argument marks the control as temporary, although the popup that holds it is
    // permanent.
    popup->Controls()->Add(excel::msoControlButton, 0, true)->Caption("Just for now");
    app->CommandBars()->Add("Scratch", excel::msoBarFloating, false, true);
  }
  auto app = excel::Application::Create();
  auto bar = app->CommandBars()->Item("tavelin");
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(Captions(*bar->Controls()), (std::vector<std::string>{"Tavelin", "Price List"}));
  EXPECT_EQ(bar->Controls()->Item(1)->Style(), excel::msoButtonIconAndCaption);
  // Item returns the general control type, so the cast is needed to reach the popup's own
  // controls. A null result stops the test before it is used.
  auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(bar->Controls()->Item("price list"));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->TooltipText(), "tab\tand\nnewline \\ kept");
  EXPECT_EQ(Captions(*popup->Controls()), (std::vector<std::string>{"Download"})) << "temporary controls are not kept";
  auto button = popup->Controls()->Item("Download");
  EXPECT_EQ(button->Tag(), "PriceDownload");
  EXPECT_EQ(button->FaceId(), 262);
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(app->CommandBars()->Find("Scratch"), nullptr);
  EXPECT_COM_ERROR_HAS(app->CommandBars()->Add("TAVELIN"), com::vbErr::InvalidCall, "exists already");
  // Deleting is kept too.
  button->Delete();
  // Each check creates a new application, so it reads what was stored and not the bars held by
  // app. The popup stays, with no controls left.
  EXPECT_EQ(excel::Application::Create()->CommandBars()->Item("Tavelin")->Controls()->Item("Price List")->Type(),
            excel::msoControlPopup);
  auto reread = std::dynamic_pointer_cast<excel::CommandBarPopup>(
      excel::Application::Create()->CommandBars()->Item("Tavelin")->Controls()->Item("Price List"));
  EXPECT_EQ(reread->Controls()->Count(), 0);
}

TEST_F(CommandBarsTest, ADamagedStoreNamesItsFileAndLine) {
  std::ofstream(home.Path() / "commandbars.tsv") << "# comment\nbar\tX\t1\t0\t1\t1\ncontrol\t3\t1\tcap\n";
  auto app = excel::Application::Create();
  // Creating the application succeeds. The damaged file is reported when the bars are first asked
  // for.
  EXPECT_COM_ERROR_HAS(app->CommandBars(), com::vbErr::InvalidCall,
                       "commandbars.tsv, line 3: a control needs 13 fields");
}

TEST_F(CommandBarsTest, ButtonsRaiseClickWithThemselvesAsCtrl) {
  auto app = excel::Application::Create();
  auto bar = app->CommandBars()->Add("Tools", excel::msoBarTop, false, true);
  auto button = std::dynamic_pointer_cast<excel::CommandBarButton>(bar->Controls()->Add(excel::msoControlButton));
  button->Tag("PriceUpload");
  std::string tag;
  // The handler reads the tag through the ctrl it is given, which proves that the button passes
  // itself. It writes to a local by reference, so the connection must not outlive this test.
  auto connection = button->Click.Connect([&](com::ObjectRef& ctrl, bool& cancel) {
    tag = com::CallByName(ctrl, "Tag", CallKind::PropertyGet).ToString();
    cancel = true;
  });
  com::ObjectRef dispatch = button;
  com::CallByName(dispatch, "Execute", CallKind::Method);
  EXPECT_EQ(tag, "PriceUpload");
  connection.Disconnect();
  // Cleared so that a handler still connected would show by filling it again.
  tag.clear();
  button->Execute();
  EXPECT_EQ(tag, "") << "a released field hears nothing";
}

TEST_F(CommandBarsTest, TheCellMenuAndItsLegacyView) {
  auto app = excel::Application::Create();
  auto cell = app->CommandBars()->Item("Cell");
  EXPECT_TRUE(cell->BuiltIn());
  EXPECT_EQ(cell->Controls()->Item(1)->Caption(), "Cu&t");
  EXPECT_EQ(cell->Controls()->Item("copy")->Caption(), "&Copy") << "found ignoring & and case";
  auto items = app->ShortcutMenus(excel::xlWorksheetCell)->MenuItems();
  for (const char* caption : {"Brow&se Records", "Browse OP Services", "Browse PO Services"}) {
    // Each entry goes directly before Cut, so the three keep the order in which they were added.
    // "Cut" finds the item captioned "Cu&t".
    items->Add(caption, "", "Cut");
  }
  const std::vector<std::string> captions = Captions(*cell->Controls());
  EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 4),
            (std::vector<std::string>{"Brow&se Records", "Browse OP Services", "Browse PO Services", "Cu&t"}));
  EXPECT_EQ(items->Item("Browse Records")->Caption(), "Brow&se Records");
  cell->Controls()->Item("Brow&se Records")->Tag("PriceListBrowse");
  // Through member names, as the browse hook calls it.
  com::ObjectRef menus = app->ShortcutMenus(3);
  auto legacy = com::CallByName(menus, "MenuItems", CallKind::PropertyGet).ToObject();
  // Called by name, Add takes the item to insert before as its fourth argument, with an empty
  // third one for the argument left out. The typed call above takes it third.
  com::CallByName(legacy, "Add", CallKind::Method, {Variant("Extra"), Variant("Macro1"), Variant(), Variant("&Paste")});
  // The entry stands directly before Paste, so its index is one less. It shows in the bar because
  // both views work on the same menu.
  EXPECT_EQ(cell->Controls()->Item("Extra")->Index(), cell->Controls()->Item("Paste")->Index() - 1);
  EXPECT_COM_ERROR_HAS(items->Add("X", "", "Nowhere"), com::vbErr::InvalidCall, "no item \"Nowhere\"");
  EXPECT_COM_ERROR_HAS(app->ShortcutMenus(4), com::vbErr::SubscriptOutOfRange, "no shortcut menu 4");
  EXPECT_COM_ERROR_HAS(cell->Delete(), com::vbErr::InvalidCall, "built-in bar \"Cell\"");
  // The entries last until the host ends: a new run has the standard menu.
  auto next = excel::Application::Create();
  EXPECT_EQ(next->CommandBars()->Item("Cell")->Controls()->Find("Browse Records"), nullptr);
  // The count equals that of the standard captions, so none of the four added entries was carried
  // over.
  EXPECT_EQ(next->CommandBars()->Item("Cell")->Controls()->Count(),
            static_cast<int32_t>(excel::CommandBars::CellMenuCaptions().size()));
}

}  // namespace
