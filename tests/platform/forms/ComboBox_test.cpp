/*
 * Checks how a combo box takes rows from its array, turns a picked row into text and manages its
 * columns. The combos come from the sample dialog frmEnterCodes, whose load handler attaches the
 * list and refreshes it for the codes set before Load. Rows and columns are counted from 0 in
 * calls, while the message about a missing list row counts from 1.
 */
#include "platform/forms/ComboBox.h"

#include <gtest/gtest.h>

#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"

namespace {

TEST(ComboBoxTest, TheListIsTakenFromTheArrayAtRefresh) {
  sample::frmEnterCodes form;
  form.codes = {"A01", "B02"};
  form.list = sample::CodeList({{"A01", "Retail"}, {"B02", "Trade"}});
  form.Load();
  forms::ComboBox& second = form.cmbCode(1);
  EXPECT_EQ(second.Text(), "B02");
  ASSERT_EQ(second.ListCount(), 2);
  EXPECT_EQ(second.ListRows()[1], (std::vector<std::string>{"B02", "Trade"}));
  EXPECT_EQ(second.Column(1).caption, "Description") << "columns of a new member copy member 0's";

  // Rows added to the array show after the next refresh only.
  form.list->AppendRows(1);
  // Just the first column of the new row is filled: the integer 7 is listed as "7" and the unset
  // second column as an empty text.
  form.list->Value(2, 0, com::Variant(int32_t{7}));
  EXPECT_EQ(second.ListCount(), 2);
  second.Refresh();
  ASSERT_EQ(second.ListCount(), 3);
  EXPECT_EQ(second.ListRows()[2], (std::vector<std::string>{"7", ""}));
}

TEST(ComboBoxTest, PickingARowPutsTheListFieldIntoTheText) {
  sample::frmEnterCodes form;
  form.codes = {""};
  form.list = sample::CodeList({{"A01", "Retail"}, {"B02", "Trade"}});
  form.Load();
  forms::ComboBox& combo = form.cmbCode(0);
  combo.PickRow(1);
  EXPECT_EQ(combo.Text(), "B02");
  // Column 1 now supplies the text, so picking row 0 gives "Retail" instead of "A01".
  combo.ListField(1);
  combo.PickRow(0);
  EXPECT_EQ(combo.Text(), "Retail");
  EXPECT_COM_ERROR(combo.PickRow(2), com::vbErr::InvalidCall,
                   "The combo box cmbCode(0) of the dialog frmEnterCodes has no list row 3 (it has 2)");
}

TEST(ComboBoxTest, ColumnsAreAddedAtAPositionAndReturnToTheDesignOnLoad) {
  // With no codes the load handler touches no combo, so what is seen after the second Load is the
  // design itself.
  sample::frmEnterCodes form;
  form.Load();
  forms::ComboBox& combo = form.cmbCode(0);
  combo.Column(0).caption = "";
  // Position 2 equals the current count and appends. The insertion at 0 then shifts the columns
  // up, which moves "Price List" to index 3.
  combo.AddColumn(2).caption = "Price List";
  combo.AddColumn(0).caption = "Key";
  ASSERT_EQ(combo.ColumnCount(), 4);
  EXPECT_EQ(combo.Column(0).caption, "Key");
  EXPECT_EQ(combo.Column(3).caption, "Price List");
  EXPECT_COM_ERROR(combo.AddColumn(6), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: a column cannot be added at 6 to the combo box cmbCode(0) of the dialog "
                   "frmEnterCodes (it has 4)");
  EXPECT_COM_ERROR(
      combo.Column(4), com::vbErr::SubscriptOutOfRange,
      "Subscript out of range: column 4 of the combo box cmbCode(0) of the dialog frmEnterCodes (it has 4)");
  combo.Text("typed");
  form.Unload();
  form.Load();
  EXPECT_EQ(combo.ColumnCount(), 2);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.ListCount(), 0);
  EXPECT_EQ(combo.Array(), nullptr);
}

}  // namespace
