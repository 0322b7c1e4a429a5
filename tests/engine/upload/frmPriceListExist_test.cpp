/*
 * Checks the dialog that asks what to do with a price list that already exists: its design
 * captions, the option preselected from a given method, and the method read back after closing.
 * One dialog object serves every case, while a recording service plays a scripted answer during
 * each modal Show. Methods 1 to 3 map to option indexes 0 to 2, so method 3 preselects option 2.
 */
#include "engine/upload/frmPriceListExist.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/DialogScript.h"
#include "platform/ui/RecordingService.h"

namespace OrvPriceListEx {
namespace {

TEST(PriceListExistTest, DesignCaptions) {
  frmPriceListExist dialog;
  EXPECT_EQ(dialog.Caption(), " Price List Exist");
  EXPECT_EQ(dialog.optHandleExisting(0).Caption(),
            "Replace the Entire List.  Only prices held on the sheet will remain");
  EXPECT_EQ(dialog.optHandleExisting(1).Caption(), "Replace all records for products/customers entered on the sheet");
  EXPECT_EQ(dialog.optHandleExisting(2).Caption(), "Update only those entered on the sheet. ");
  EXPECT_EQ(dialog.lblCancelPrompt.Caption(), "Or Cancel to cancel the update");
  EXPECT_EQ(dialog.Frame1.Caption(), "");
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (const forms::Control* control : {static_cast<forms::Control*>(&dialog.optHandleExisting(0)),
                                        static_cast<forms::Control*>(&dialog.lblPricePrompt)}) {
    EXPECT_EQ(control->FontName(), "Tahoma");
  }
}

TEST(PriceListExistTest, PreselectsTheMethodGivenAndReturnsTheAnswer) {
  auto recording = std::make_shared<ui::RecordingService>();
  ui::SetCurrent(recording);
  struct Case {
    int32_t given;
    int32_t preselected;  // option index, -1 for none
    const char* answer;
    int32_t result;
  } cases[] = {
      {3, 2, "click OK", 3},
      {1, 0, "click OK", 1},
      {1, 0, "choose optHandleExisting(1); click OK", 2},
      // outside 1 to 3 nothing is preselected, and OK keeps the value
      {5, -1, "click OK", 5},
      {0, -1, "click OK", 0},
      // Cancel is 4 whatever was chosen
      {2, 1, "choose optHandleExisting(2); click Cancel", 4},
  };
  frmPriceListExist dialog;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.given) + ": " + c.answer);
    // The answer must be registered before Show, because the modal call is what runs it.
    recording->AnswerDialog([&](forms::Form& form) {
      // With preselected at -1 the comparison is false for indexes 0 to 2, so no option may be
      // set.
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(dialog.optHandleExisting(i).Value(), i == c.preselected) << i;
      EXPECT_EQ(dialog.lblPricePrompt.Caption(), "Price List already exists for STD");
      ui::DialogScript::Play(form, ui::DialogScript::Parse(c.answer, "test"));
    });
    dialog.HandleExistingMethod(c.given);
    dialog.PricePrompt("Price List already exists for STD");
    dialog.Show(forms::vbModal);
    EXPECT_FALSE(dialog.Loaded());
    // The answer outlives the unloaded form: given 1 with option 1 chosen, it reads 2.
    EXPECT_EQ(dialog.HandleExistingMethod(), c.result);
  }
  ui::SetCurrent(nullptr);
}

}  // namespace
}  // namespace OrvPriceListEx
