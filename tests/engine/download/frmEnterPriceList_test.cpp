// The download's selection dialog on a real sheet layout and a real company database, answered
// through the recording ui service as a person would answer it.

#include "engine/download/frmEnterPriceList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DialogScript.h"
#include "tests/engine/sheet/SheetErpFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

class EnterPriceListTest : public testsupport::SheetErpFixture {
 protected:
  // Shows the dialog; `answer` acts on it while it is open.
  void Show(std::function<void(forms::Form&)> answer) {
    // Show is modal, so the answer runs inside it. Lambdas that capture a test's locals by
    // reference have therefore finished before those locals go out of scope.
    recording->AnswerDialog(std::move(answer));
    // Connection and sheet are given again at each showing, because the dialog lets go of its
    // sheet when it closes.
    dialog.SageConnection(m_erp);
    dialog.PriceListSheet(sheet.get());
    dialog.Show(forms::vbModal);
  }
  // A string literal picks this overload because it cannot be called with a form. The script is
  // parsed only once the dialog is open, so it is captured by value.
  void Show(const std::string& script) {
    Show([script](forms::Form& f) { ui::DialogScript::Play(f, ui::DialogScript::Parse(script, "test")); });
  }

  // Skips labels that are not shown: a control array keeps its first element even when the sheet
  // has no slot for it.
  std::vector<std::string> ShownCaptions(const forms::ControlArray<forms::Label>& labels) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < labels.Count(); ++i) {
      if (labels(i).IsShown()) out.push_back(labels(i).Caption());
    }
    return out;
  }

  // Outlives each showing, so a test can read the selections after the dialog has closed.
  frmEnterPriceList dialog;
};

TEST_P(EnterPriceListTest, GroupsFollowTheSlotsOfTheSheet) {
  struct Case {
    const char* what;
    int32_t sales, purchase;
    const char* removed;  // a price-list range taken off the sheet, or ""
    int32_t salesBoxes, purchaseBoxes;
    // The width is a minimum, counted in units of 1400 + 400 = 1800. Heights are 1200 for one row
    // of boxes and 700 more for each further row, so five rows give 1200 + 4 * 700 = 4000; a
    // hidden group has 0.
    int32_t salesWidthBoxes, salesHeight, purchaseHeight;
  } cases[] = {
      // three sales boxes in one row; the purchase group hidden
      {"three sales", 3, 0, "", 3, 0, 4, 1200, 0},
      // the scan stops at the first slot without a code range
      {"gap at the third", 4, 0, "sop_price_list03", 2, 0, 3, 1200, 0},
      // the seventh sales box and the fifth purchase box start a second row
      {"second rows", 7, 5, "", 7, 5, 6, 1900, 1900},
      // thirty sales lists: five rows of six
      {"all thirty", 30, 1, "", 30, 1, 6, 4000, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(c.sales, c.purchase);
    // An empty string means that nothing is removed.
    if (*c.removed) sheet->IrList()->RemoveRange(c.removed);
    Show([&](forms::Form&) {
      std::vector<std::string> expected;
      for (int i = 1; i <= c.salesBoxes; ++i) expected.push_back(std::to_string(i) + ".");
      EXPECT_EQ(ShownCaptions(dialog.lblSOPPriceList), expected);
      // The array never falls below one element, so a sheet without purchase slots still counts 1.
      EXPECT_EQ(dialog.TDBCPOPPriceList.Count(), std::max(c.purchaseBoxes, 1));
      EXPECT_EQ(dialog.fraSOPPriceLists.Height(), c.salesHeight);
      EXPECT_EQ(dialog.fraPOPPriceLists.Height(), c.purchaseHeight);
      EXPECT_EQ(dialog.fraPOPPriceLists.Visible(), c.purchase > 0);
      EXPECT_TRUE(dialog.cmdok.Enabled());
      if (c.salesBoxes >= 7) {
        // Index 6 is the seventh box: back at the left edge, and 315 + 300 = 615 below the first.
        EXPECT_EQ(dialog.TDBCSOPPriceList(6).Left(), 300);
        EXPECT_EQ(dialog.TDBCSOPPriceList(6).Top(), dialog.TDBCSOPPriceList(0).Top() + 315 + 300);
      }
      if (c.purchaseBoxes >= 5) {
        EXPECT_EQ(dialog.TDBCPOPPriceList(4).Left(), 300);
        EXPECT_EQ(dialog.TDBCPOPPriceList(4).Top(), dialog.TDBCPOPPriceList(0).Top() + 315 + 300);
      }
      // the group frames share one width, the sales group's own being its boxes'
      EXPECT_GE(dialog.fraSOPPriceLists.Width(), (1400 + 400) * c.salesWidthBoxes);
      EXPECT_EQ(dialog.fraPOPPriceLists.Width(), dialog.fraSOPPriceLists.Width());
      EXPECT_EQ(dialog.fraButtons.Width(), dialog.fraSOPPriceLists.Width());
    });
    if (c.salesWidthBoxes <= 4 && c.purchase == 0) {
      // a narrow sales group widens to the buttons' frame, never narrower than its boxes
      EXPECT_EQ(dialog.Width(), std::max((1400 + 400) * c.salesWidthBoxes, 3400) + 400);
    }
  }
}

TEST_P(EnterPriceListTest, BoxesStartWithTheListsOnTheSheet) {
  Layout(2, 2);
  SheetList(eSOPPriceList, 0, "A01");
  SheetList(ePOPPriceList, 0, "P5", "S100");
  SheetList(ePOPPriceList, 1, "P6", "SUPPLIER99");  // longer than a supplier code: cut to 8
  Show([&](forms::Form&) {
    EXPECT_EQ(dialog.TDBCSOPPriceList(0).Text(), "A01");
    EXPECT_EQ(dialog.TDBCSOPPriceList(1).Text(), "");
    // The supplier is padded to eight characters before the dash, the form from which OK later
    // takes supplier and code apart.
    EXPECT_EQ(dialog.TDBCPOPPriceList(0).Text(), "S100    -P5");
    EXPECT_EQ(dialog.TDBCPOPPriceList(1).Text(), "SUPPLIER-P6");
    EXPECT_FALSE(dialog.TDBCPOPPriceList(0).Column(0).visible);
    EXPECT_EQ(dialog.TDBCPOPPriceList(0).ColumnCount(), 4);
    EXPECT_EQ(dialog.TDBCSOPPriceList(0).Column(0).caption, "Price List");
  });
  // The dialog was closed without a press of OK, so the texts it was filled with do not count as a
  // selection.
  EXPECT_FALSE(dialog.OKSelected());
}

// OK is pressed three times. The first press stops at ZZZ, the second accepts the blanked box and
// the padded A01 but stops at P9, and the third succeeds. Each failed press reports one error and
// leaves the entries open to correction.
TEST_P(EnterPriceListTest, OkKeepsTheDialogOpenUntilEveryEntryExists) {
  Store(eSOPPriceList, "A01", {});
  Store(ePOPPriceList, "P5", {}, "S100");
  Layout(3, 1);
  Show(
      "type TDBCSOPPriceList(0) A01; type TDBCSOPPriceList(1) ZZZ; click OK;"
      "type TDBCSOPPriceList(1) \"  \"; type TDBCSOPPriceList(2) \" A01 \"; type TDBCPOPPriceList(0) \"S100    -P9\";"
      "click OK; type TDBCPOPPriceList(0) \"S100    -P5\"; click OK");
  const auto errors = recording->Errors();
  // Asserted because the lines below index both errors.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].description, "SOP Price List :ZZZ not found");
  EXPECT_EQ(errors[0].context, "cmdok_Click of Form frmEnterPriceList");
  EXPECT_EQ(errors[0].number, com::vbObjectError);
  EXPECT_EQ(errors[1].description, "POP Price List :P9 not found");
  ASSERT_TRUE(dialog.OKSelected());
  EXPECT_EQ(dialog.SOPSelectedPriceLists(0), "A01");
  EXPECT_EQ(dialog.SOPSelectedPriceLists(1), "");  // a cleared box passes
  // The blanks around the typed code are cut off, and the same list may be chosen in two boxes.
  EXPECT_EQ(dialog.SOPSelectedPriceLists(2), "A01");
  // Slots beyond the three boxes read as blank up to 29; only 30 is an error.
  EXPECT_EQ(dialog.SOPSelectedPriceLists(3), "");
  EXPECT_EQ(dialog.POPSelectedPriceLists(0), "P5");
  EXPECT_EQ(dialog.SelectedSuppliers(0), "S100");
  EXPECT_EQ(dialog.PriceListSheet(), nullptr);  // released on closing
  EXPECT_COM_ERROR(dialog.SOPSelectedPriceLists(30), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: price list slot 30 (0 to 29)");
}

// The failed check must leave nothing behind that a later Cancel would take for a selection.
TEST_P(EnterPriceListTest, CancelAfterAFailedCheckLeavesOkUnselected) {
  Layout(1, 0);
  Show("type TDBCSOPPriceList(0) ZZZ; click OK; click Cancel");
  EXPECT_FALSE(dialog.OKSelected());
  EXPECT_EQ(recording->Errors().size(), 1u);
}

TEST_P(EnterPriceListTest, PurchaseOnlySheetGivesEmptySalesCodesAndShortTextsAreBlank) {
  Layout(0, 2);
  // "S100-P5" has 7 characters and "S1", six blanks and a dash have 9. Both are below ten, so no
  // list code is read, and the first eight characters, trimmed, become the supplier.
  Show("type TDBCPOPPriceList(0) S100-P5; type TDBCPOPPriceList(1) \"S1      -\"; click OK");
  // The text after << is evaluated only when the check fails, so an empty error list is not
  // indexed.
  EXPECT_TRUE(recording->Errors().empty()) << recording->Errors()[0].description;
  ASSERT_TRUE(dialog.OKSelected());
  EXPECT_FALSE(dialog.fraSOPPriceLists.Visible());
  // Without sales boxes all thirty slots must still answer with a blank, since a caller may ask
  // for any of them.
  for (int16_t i = 0; i < 30; ++i) EXPECT_EQ(dialog.SOPSelectedPriceLists(i), "") << i;
  // shorter than ten characters: no code, so nothing is checked
  EXPECT_EQ(dialog.POPSelectedPriceLists(0), "");
  EXPECT_EQ(dialog.SelectedSuppliers(0), "S100-P5");
  EXPECT_EQ(dialog.POPSelectedPriceLists(1), "");
  EXPECT_EQ(dialog.SelectedSuppliers(1), "S1");
}

TEST_P(EnterPriceListTest, PickingAStoredListFillsTheBoxAsOkReadsIt) {
  Store(eSOPPriceList, "A01", {}, "", "Trade");
  Store(eSOPPriceList, "B02", {}, "", "Retail");
  Store(ePOPPriceList, "P5", {}, "S100", "Supplier list");
  Layout(1, 1);
  Show([&](forms::Form& f) {
    EXPECT_EQ(dialog.TDBCSOPPriceList(0).ListRows(),
              (std::vector<std::vector<std::string>>{{"A01", "Trade"}, {"B02", "Retail"}}));
    // A failed ASSERT leaves only this lambda; the dialog then closes without OK, and the check of
    // OKSelected below ends the test.
    ASSERT_EQ(dialog.TDBCPOPPriceList(0).ListCount(), 1);
    // Picks count from 1, so 2 is B02. The purchase pick has to write the padded form, or OK could
    // not split it into S100 and P5.
    ui::DialogScript::Play(f, ui::DialogScript::Parse("pick TDBCSOPPriceList(0) 2; pick TDBCPOPPriceList(0) 1", "t"));
    EXPECT_EQ(dialog.TDBCPOPPriceList(0).Text(), "S100    -P5");
    dialog.cmdok.Press();
  });
  ASSERT_TRUE(dialog.OKSelected());
  EXPECT_EQ(dialog.SOPSelectedPriceLists(0), "B02");
  EXPECT_EQ(dialog.POPSelectedPriceLists(0), "P5");
  EXPECT_EQ(dialog.SelectedSuppliers(0), "S100");
}

// The load reports the missing ranges but still shows the dialog, with OK disabled and Cancel as
// the way out.
TEST_P(EnterPriceListTest, ASheetWithoutListsDisablesOk) {
  Layout(0, 0);
  Show([&](forms::Form&) {
    EXPECT_FALSE(dialog.cmdok.Enabled());
    EXPECT_FALSE(dialog.fraSOPPriceLists.Visible());
    EXPECT_FALSE(dialog.fraPOPPriceLists.Visible());
    dialog.cmdCancel.Press();
  });
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].description, "No price list ranges found on the sheet");
  EXPECT_EQ(recording->Errors()[0].context, "Form_Load of Form frmEnterPriceList");
  EXPECT_FALSE(dialog.OKSelected());
}

TEST_P(EnterPriceListTest, EachShowingStartsFromTheSheetAgain) {
  Store(eSOPPriceList, "A01", {});
  Layout(2, 0);
  Show("type TDBCSOPPriceList(1) A01; click OK");
  ASSERT_EQ(dialog.SOPSelectedPriceLists(1), "A01");
  // Leaves one slot for the second showing, so both the second box and the A01 chosen in it
  // earlier have to disappear.
  sheet->IrList()->RemoveRange("sop_price_list02");
  // No list is typed this time; a press of OK on blank boxes is accepted.
  Show("click OK");
  EXPECT_EQ(dialog.TDBCSOPPriceList.Count(), 1);
  EXPECT_EQ(dialog.SOPSelectedPriceLists(1), "");
}

INSTANTIATE_FOR_PROVIDERS(EnterPriceListTest);

}  // namespace
}  // namespace OrvPriceListEx
