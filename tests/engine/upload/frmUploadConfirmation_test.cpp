/*
 * Runs the upload confirmation dialog against small price list sheets and checks its layout, its
 * captions, the ticked choice and its errors. A test lays out a sheet, writes codes into it, then
 * shows the dialog modally through the fixture, which inspects the open form before playing a
 * scripted answer. The choice is read from the same dialog object after it has closed. Closing
 * releases the sheet, so it has to be handed over again before another showing.
 */
#include "engine/upload/frmUploadConfirmation.h"

#include <gtest/gtest.h>

#include "UploadSheetFixture.h"
#include "components/common/ErrorReport.h"
#include "platform/com/Error.h"
#include "platform/ui/DialogScript.h"

namespace OrvPriceListEx {
namespace {

// Keeps one dialog for the whole test, so repeated showings also check that state from an earlier
// showing does not leak into the next.
class UploadConfirmationTest : public testsupport::UploadSheetFixture {
 protected:
  // Shows the dialog on the sheet; `look` sees it while it is open, then `answer` is played.
  void Show(const std::function<void(frmUploadConfirmation&)>& look, const std::string& answer = "click OK") {
    // The callback holds look and answer by reference, which is sound because both live until the
    // modal Show below has returned. The cast relies on this fixture's dialog being the form that
    // is shown.
    recording->AnswerDialog([&](forms::Form& form) {
      look(static_cast<frmUploadConfirmation&>(form));
      ui::DialogScript::Play(form, ui::DialogScript::Parse(answer, "test"));
    });
    // Set on each call, since unloading after the previous showing left the dialog without a
    // sheet.
    dialog.PriceListSheet(sheet);
    dialog.Show(forms::vbModal);
  }
  // Fills positions 0 to count - 1 with codes numbered from 1: a count of 3 in sales mode writes
  // S1, S2 and S3. A count of 0 writes nothing, which leaves the group laid out but without a
  // list.
  void Codes(eOrvPriceMode mode, int16_t count) {
    for (int16_t i = 0; i < count; ++i)
      Put(mode, i, "price_list", (mode == eSOPPriceList ? "S" : "P") + std::to_string(i + 1));
  }

  frmUploadConfirmation dialog;
};

TEST_F(UploadConfirmationTest, DesignCaptionsAndFont) {
  EXPECT_EQ(dialog.Caption(), "Upload Price Lists");
  EXPECT_EQ(dialog.lblPrompt.Caption(), "Select the price lists you wish to upload");
  EXPECT_EQ(dialog.fraSOPPriceLists.Caption(), "SOP Price Lists");
  EXPECT_EQ(dialog.fraPOPPriceLists.Caption(), "POP Price Lists");
  EXPECT_EQ(dialog.chkSOPPriceList(0).Caption(), "No PLs");
  EXPECT_EQ(dialog.chkPOPPriceList(0).Caption(), "No Price Lists");
  for (auto* button : {&dialog.cmbSOPSelectAll, &dialog.cmbPOPSelectAll}) EXPECT_EQ(button->Caption(), "Select All");
  for (auto* button : {&dialog.cmbSOPUnselectAll, &dialog.cmbPOPUnselectAll})
    EXPECT_EQ(button->Caption(), "Unselect All");
  EXPECT_EQ(dialog.cmdok.Caption(), "OK");
  EXPECT_EQ(dialog.cmdCancel.Caption(), "Cancel");
  for (const forms::Control* control : dialog.Controls()) EXPECT_EQ(control->FontName(), "Tahoma") << control->Name();
}

// The layout numbers, in twips, for a few sheets.
TEST_F(UploadConfirmationTest, LayoutFollowsTheListsOnTheSheet) {
  // Expected sizes for one pair of list counts. The form's width is the wider visible frame plus
  // 4000: with thirty of each, 9390 beats 8660 and gives 13390. A group without lists has height 0
  // and a collapsed band.
  struct Case {
    int16_t sop, pop;
    int32_t formWidth, formHeight;
    int32_t sopWidth, sopHeight, popWidth, popHeight;
    bool sopBandCollapsed, popBandCollapsed;
  } cases[] = {
      // three sales lists in one row; the walk stops at the fourth position, which counts as a column
      {3, 0, 6260 + 4000, 4300, 6260, 1965, 0, 0, false, true},
      // seven sales lists wrap to a second row of six columns
      {7, 0, 9390 + 4000, 4300, 9390, 1965, 0, 0, false, true},
      // five purchase lists wrap after four; the sales band collapses
      {0, 5, 8660 + 4000, 4300, 0, 0, 8660, 1965, true, false},
      // thirty of each: five and eight rows, both groups, the wider frame sets the form's width
      {30, 30, 9390 + 4000, 6300, 9390, 4000, 8660, 6100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sop) + " sales, " + std::to_string(c.pop) + " purchase lists");
    // A fresh sheet for each case keeps codes of an earlier case from being counted; the two
    // counts make its name unique, as in Case3_0.
    NewSheet(book->Worksheets()->Add("Case" + std::to_string(c.sop) + "_" + std::to_string(c.pop)));
    // A group is laid out with at least one position even when its count is 0, so an empty group
    // here means a position without a code, not a missing layout.
    Layout(std::max<int16_t>(c.sop, 1), std::max<int16_t>(c.pop, 1));
    Codes(eSOPPriceList, c.sop);
    Codes(ePOPPriceList, c.pop);
    Show([&](frmUploadConfirmation& f) {
      EXPECT_EQ(f.Width(), c.formWidth);
      EXPECT_EQ(f.Height(), c.formHeight);
      EXPECT_EQ(f.fraSOPPriceLists.Visible(), c.sop > 0);
      EXPECT_EQ(f.fraSOPPriceLists.Height(), c.sopHeight);
      // The width is compared only for a group that has lists; for an empty one the height of 0
      // and the hidden frame or collapsed band are what count.
      if (c.sop > 0) EXPECT_EQ(f.fraSOPPriceLists.Width(), c.sopWidth);
      EXPECT_EQ(f.fraPOPPriceLists.Height(), c.popHeight);
      if (c.pop > 0) EXPECT_EQ(f.fraPOPPriceLists.Width(), c.popWidth);
      EXPECT_EQ(f.C1Elastic1.IsBandCollapsed(0, 0), c.sopBandCollapsed);
      EXPECT_EQ(f.C1Elastic1.IsBandCollapsed(0, 1), c.popBandCollapsed);
      // Box 0 belongs to the form's design, so the count stays at 1 when the group has no lists.
      EXPECT_EQ(f.chkSOPPriceList.Count(), std::max<int16_t>(c.sop, 1));
      EXPECT_EQ(f.chkPOPPriceList.Count(), std::max<int16_t>(c.pop, 1));
      EXPECT_TRUE(f.cmdok.Enabled());
    });
  }
}

// Sales boxes step 1615 twips across and purchase boxes 2215, and a new row lies 555 lower. Sales
// index 5 is therefore at 300 + 5 * 1615 = 8375, while index 6 wraps to 300, 955. Purchase index 3
// is at 300 + 3 * 2215 = 6945, and index 4 wraps.
TEST_F(UploadConfirmationTest, BoxesAreNumberedPlacedAndTickedSixOrFourARow) {
  Layout(7, 5);
  Codes(eSOPPriceList, 7);
  Codes(ePOPPriceList, 5);
  Show([](frmUploadConfirmation& f) {
    struct Box {
      const forms::CheckBox& box;
      const forms::Label& label;
      const char* caption;
      const char* number;
      int32_t left, top;
    } boxes[] = {
        {f.chkSOPPriceList(0), f.lblSOPPriceListNo(0), "S1", "1.", 300, 400},
        {f.chkSOPPriceList(2), f.lblSOPPriceListNo(2), "S3", "3.", 3530, 400},
        {f.chkSOPPriceList(5), f.lblSOPPriceListNo(5), "S6", "6.", 8375, 400},
        {f.chkSOPPriceList(6), f.lblSOPPriceListNo(6), "S7", "7.", 300, 955},
        {f.chkPOPPriceList(3), f.lblPOPPriceListNo(3), "        -P4", "4.", 6945, 400},
        {f.chkPOPPriceList(4), f.lblPOPPriceListNo(4), "        -P5", "5.", 300, 955},
    };
    for (const Box& b : boxes) {
      SCOPED_TRACE(b.caption);
      EXPECT_EQ(b.box.Caption(), b.caption);
      EXPECT_EQ(b.box.Value(), forms::vbChecked);
      EXPECT_TRUE(b.box.IsShown());
      EXPECT_EQ(b.box.Left(), b.left);
      EXPECT_EQ(b.box.Top(), b.top);
      EXPECT_EQ(b.label.Caption(), b.number);
      // The number label ends 20 twips before its box: for a box at 300, its right edge is at 280.
      EXPECT_EQ(b.label.Left(), b.left - (b.label.Width() + 20));
      EXPECT_EQ(b.label.Top(), b.top);
      EXPECT_TRUE(b.label.Visible());
    }
  });
}

// The supplier is padded with blanks to eight characters before the dash, so ABC gets five blanks
// and S2000000 gets none. A purchase list without a supplier shows eight blanks.
TEST_F(UploadConfirmationTest, PurchaseCaptionsCarryTheSupplierInEightCharacters) {
  Layout(0, 2);
  Put(ePOPPriceList, 0, "price_list", "P1");
  Put(ePOPPriceList, 0, "supplier", "ABC");
  Put(ePOPPriceList, 1, "price_list", "P2");
  Put(ePOPPriceList, 1, "supplier", "S2000000");
  Show([](frmUploadConfirmation& f) {
    EXPECT_EQ(f.chkPOPPriceList(0).Caption(), "ABC     -P1");
    EXPECT_EQ(f.chkPOPPriceList(1).Caption(), "S2000000-P2");
  });
}

TEST_F(UploadConfirmationTest, TheChoiceIsReadableAfterTheDialogClosed) {
  Layout(3, 2);
  Codes(eSOPPriceList, 3);
  Codes(ePOPPriceList, 2);
  struct Case {
    const char* answer;
    bool ok;
    std::vector<bool> sop, pop;
  } cases[] = {
      {"click OK", true, {true, true, true}, {true, true}},
      {"uncheck chkSOPPriceList(1); click OK", true, {true, false, true}, {true, true}},
      {"click cmbPOPUnselectAll; click OK", true, {true, true, true}, {false, false}},
      {"click cmbSOPUnselectAll; check chkSOPPriceList(2); click OK", true, {false, false, true}, {true, true}},
      {"click cmbSOPUnselectAll; click cmbSOPSelectAll; click OK", true, {true, true, true}, {true, true}},
      // Cancel after unticking: not OK, whatever the boxes showed
      {"uncheck chkSOPPriceList(0); click Cancel", false, {true, true, true}, {true, true}},
  };
  // The cases share one dialog. The purchase boxes unticked in the third case must be ticked again
  // in the fourth, so each showing starts from a full selection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Show([](frmUploadConfirmation&) {}, c.answer);
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(dialog.OKSelected(), c.ok);
    EXPECT_EQ(dialog.PriceListSheet(), nullptr) << "unloading releases the sheet";
    // After Cancel the selection is not compared, so the sop and pop values of that case have no
    // effect.
    if (!c.ok) continue;
    // Covers the 30 positions the dialog accepts. The bound is tested first so that the short
    // vectors are not indexed past their end, and positions beyond the lists must read as not
    // chosen.
    for (int32_t i = 0; i < 30; ++i) {
      EXPECT_EQ(dialog.SOPSelectedPriceLists(i), i < 3 && c.sop[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(dialog.POPSelectedPriceLists(i), i < 2 && c.pop[static_cast<size_t>(i)]) << i;
      // No supplier was written to this sheet, hence the empty text at each position.
      EXPECT_EQ(dialog.SelectedSuppliers(i), "");
    }
  }
}

// Position 0 has no code while 1 and 2 have. Unselecting and then selecting everything shows that
// Select All passes over the hidden box instead of ticking it.
TEST_F(UploadConfirmationTest, ABlankCodeLeavesAGapThatNoButtonFillsIn) {
  Layout(3, 0);
  Put(eSOPPriceList, 1, "price_list", "S2");
  Put(eSOPPriceList, 2, "price_list", "S3");
  Show(
      [](frmUploadConfirmation& f) {
        EXPECT_FALSE(f.chkSOPPriceList(0).Visible());
        EXPECT_EQ(f.chkSOPPriceList(2).Left(), 3530) << "later boxes keep their own positions";
      },
      "click cmbSOPUnselectAll; click cmbSOPSelectAll; click OK");
  EXPECT_FALSE(dialog.SOPSelectedPriceLists(0)) << "the position without a code is never chosen";
  EXPECT_TRUE(dialog.SOPSelectedPriceLists(1));
  EXPECT_TRUE(dialog.SOPSelectedPriceLists(2)) << "the box after the gap counts";
}

TEST_F(UploadConfirmationTest, ASheetWithoutListsReportsItAndOnlyCancelCloses) {
  // Positions are laid out but no code is written, which is what makes the load report an error.
  Layout(2, 1);
  common::ErrorReport::ResetReportCount();
  Show([](frmUploadConfirmation& f) { EXPECT_FALSE(f.cmdok.Enabled()); }, "click Cancel");
  EXPECT_FALSE(dialog.OKSelected());
  // Fetched before the dialog is shown a second time, so the single expected report belongs to the
  // first showing.
  const auto errors = recording->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].number, com::vbObjectError);
  EXPECT_EQ(errors[0].description, "No price list on the sheet");
  EXPECT_EQ(errors[0].context, "Form_Load of Form frmUploadConfirmation");

  // Clicking a disabled button makes the script fail, and the error comes out through Show.
  EXPECT_THROW(Show([](frmUploadConfirmation&) {}, "click OK"), com::Error) << "OK is disabled";
}

// Valid positions run from 0 to 29, so 30 and -1 are the nearest ones outside. The dialog is never
// shown here, so the range check must work without a loaded form.
TEST_F(UploadConfirmationTest, PositionsOutsideTheListsFailWithTheMembersContext) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { dialog.SOPSelectedPriceLists(30); }, "SOPSelectedPriceLists of Form frmUploadConfirmation"},
      {[&] { dialog.POPSelectedPriceLists(-1); }, "POPSelectedPriceLists of Form frmUploadConfirmation"},
      {[&] { dialog.SelectedSuppliers(30); }, "SelectedSuppliers of Form frmUploadConfirmation"},
  };
  for (const auto& [call, context] : cases) {
    try {
      call();
      // Reached only if the call returned; without it a missing error would let the case pass
      // unnoticed.
      ADD_FAILURE() << context << " did not fail";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), com::vbErr::SubscriptOutOfRange);
      // The member's context is searched for within the source, which may hold other text around
      // it.
      EXPECT_NE(e.Source().find(context), std::string::npos) << e.Source();
    }
  }
}

}  // namespace
}  // namespace OrvPriceListEx
