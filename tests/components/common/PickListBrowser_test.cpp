/*
 * Tests the part that all pick-list browsers share, using one with three fixed rows. ShowPickList
 * turns the start value into text, gets the rows from LoadPickList and shows them through the
 * current UI service. The row numbers picked there become PickedRows, and the first picked code
 * goes into the result. The recording service needs its pick queued before each call.
 */
#include "components/common/PickListBrowser.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingService.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/support/ServiceScope.h"

namespace {

// A browser over fixed rows, as a concrete browser lists what it read from the database.
class FixedBrowser : public common::PickListBrowser {
 public:
  std::string startSeen;

 protected:
  // Notes the start text and returns title, column captions, rows and, last, whether several rows
  // may be picked.
  Source LoadPickList(std::string_view startText) override {
    startSeen = startText;
    return Source{"Stock Items",
                  {"Code", "Description", "Price"},
                  {{com::Variant("BOLT"), com::Variant("Bolt"), com::Variant(0.25)},
                   {com::Variant("NUT"), com::Variant("Nut"), com::Variant(int32_t{1})},
                   {com::Variant("WASHER"), com::Variant::Null(), com::Variant(0.05)}},
                  true};
  }
};

class PickListBrowserTest : public ::testing::Test {
 protected:
  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  testsupport::ServiceScope serviceScope{recording};
};

TEST_F(PickListBrowserTest, PickedRowsKeepTheirValues) {
  FixedBrowser browser;
  // Rows count from 0 and are picked out of order, so the check for list order below means
  // something: rows 2 and 0 must come back as BOLT, then WASHER.
  recording->Pick({2, 0});
  com::Variant result("unchanged");
  browser.ShowPickList(com::Variant("nu"), result);
  ASSERT_TRUE(browser.PickMade());
  const auto& rows = *browser.PickedRows();
  ASSERT_EQ(rows.Count(1), 2);
  ASSERT_EQ(rows.Count(2), 3);
  // Picked rows come in list order, whole, with numbers as numbers.
  EXPECT_EQ(rows.Value(0, 0), com::Variant("BOLT"));
  EXPECT_EQ(rows.Value(0, 2), com::Variant(0.25));
  EXPECT_EQ(rows.Value(1, 0), com::Variant("WASHER"));
  EXPECT_TRUE(rows.Value(1, 1).IsNull());
  EXPECT_EQ(result, com::Variant("BOLT"));
  EXPECT_EQ(browser.startSeen, "nu");

  const auto& shown = recording->Entries().back().pickList;
  EXPECT_EQ(shown.title, "Stock Items");
  // "nu" matches NUT at row 1, so case is ignored.
  EXPECT_EQ(shown.start, 1u) << "the list starts at the row the text begins";
  // Only the shown text turns null into an empty string; the picked row keeps it as null.
  EXPECT_EQ(shown.rows[2], (std::vector<std::string>{"WASHER", "", "0.05"}));
  EXPECT_TRUE(shown.multiple);
}

TEST_F(PickListBrowserTest, ACancelledPickLeavesTheResultAndPicksNothing) {
  FixedBrowser browser;
  // A successful pick comes first, so that rows left over from it would be noticed after the
  // cancelled one.
  recording->Pick({1});
  com::Variant result;
  browser.ShowPickList(com::Variant(), result);
  ASSERT_TRUE(browser.PickMade());
  // An empty pick stands for cancelling.
  recording->Pick({});
  result = com::Variant("kept");
  browser.ShowPickList(com::Variant(int32_t{5}), result);
  EXPECT_FALSE(browser.PickMade());
  EXPECT_EQ(browser.PickedRows()->Count(1), 0) << "no rows are left over from the earlier pick";
  EXPECT_EQ(result, com::Variant("kept"));
  EXPECT_EQ(browser.startSeen, "5");
}

TEST_F(PickListBrowserTest, OptionsAndConnectionAreHeld) {
  FixedBrowser browser;
  EXPECT_FALSE(browser.BrowseOption(1));
  browser.BrowseOption(2, true);
  EXPECT_TRUE(browser.BrowseOption(2));
  EXPECT_FALSE(browser.BrowseOption(1));
  auto connection = std::make_shared<xarray::XArrayDB>();  // any object stands in for the connection
  browser.SageConnection(connection);
  EXPECT_EQ(browser.SageConnection(), connection);
}

}  // namespace
