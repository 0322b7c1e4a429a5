/*
 * Checks how a loaded dialog is drawn as text, which numbers its usable controls get, and how the
 * recording service answers dialogs and keeps their drawings. Drawings are mostly compared as a
 * whole, so blanks, line breaks and numbering all count. The service test installs the service
 * first and queues its answers before showing the form, because a modal Show plays its answer
 * before it returns.
 */
#include "platform/ui/DialogView.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingService.h"
#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"

namespace {

TEST(DialogViewTest, DrawsShownControlsInVisualOrderAndNumbersThoseAPersonCanUse) {
  sample::frmChooseLists form;
  form.salesCodes = {"A01", "A02", "A03", "A04", "A05", "A06", "A07"};
  form.Load();
  form.chkSales(1).Value(forms::vbUnchecked);
  // A disabled button is drawn with "(off)" but takes no number, so OK after it is 9 and not 10.
  form.cmdUnselectAll.Enabled(false);
  // Made after the changes above, so that the drawing and the numbers reflect them.
  const ui::DialogView view(form);
  // Seven boxes wrap after six; the collapsed purchase band is left out; "&" marks no text.
  EXPECT_EQ(view.Text(),
            "== Choose Lists ==\n"
            "Select the lists\n"
            "-- Sales --\n"
            "  1.  [1][x] A01  2.  [2][ ] A02  3.  [3][x] A03  4.  [4][x] A04  5.  [5][x] A05  6.  [6][x] A06\n"
            "  7.  [7][x] A07\n"
            "  [8]<Select All>  <Unselect All> (off)\n"
            "[9]<OK>  [10]<Cancel>\n");
  EXPECT_EQ(view.At(2), &form.chkSales(1));
  EXPECT_EQ(view.At(8), &form.cmdSelectAll);
  EXPECT_EQ(view.At(10), &form.cmdCancel);
  // The numbers run from 1 to 10; outside them At gives null instead of failing.
  EXPECT_EQ(view.At(11), nullptr);
  EXPECT_EQ(view.At(0), nullptr);
}

TEST(DialogViewTest, DrawsOptionsAndCombos) {
  sample::frmHowToSave options;
  // Methods count from 1, so 2 marks the second option.
  options.method = 2;
  options.prompt = "Price List already exists for S1/P1";
  options.Load();
  EXPECT_EQ(ui::DialogView(options).Text(),
            "==  List Exists ==\n"
            "Price List already exists for S1/P1\n"
            "  [1]( ) Replace the whole list\n"
            "  [2](o) Replace the rows on the sheet\n"
            "  [3]( ) Update only\n"
            "[4]<OK>  [5]<Cancel>\n");

  sample::frmEnterCodes codes;
  // An empty code is still drawn, as {}, and numbered, because it can be typed into.
  codes.codes = {"A01", ""};
  codes.Load();
  EXPECT_EQ(ui::DialogView(codes).Text(),
            "== Enter Codes ==\n"
            "-- Codes --\n"
            "  [1]{A01}  [2]{}\n"
            "[3]<OK>  [4]<Cancel>\n");
}

// The recording service keeps the drawing and plays the answers given.
TEST(RecordingServiceTest, PlaysDialogAnswersAndKeepsWhatWasShown) {
  auto recording = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recording);
  sample::frmChooseLists form;
  form.salesCodes = {"A01", "A02"};
  recording->AnswerDialog(std::string("uncheck chkSales(0); click OK"));
  // Presses a box but no button, so this answer leaves the dialog open when it returns.
  recording->AnswerDialog([](forms::Form& f) { static_cast<sample::frmChooseLists&>(f).chkSales(1).Press(); });
  form.Show(forms::vbModal);
  EXPECT_TRUE(form.okSelected);
  EXPECT_EQ(form.salesChosen, (std::vector<bool>{false, true}));

  // An answer that leaves the dialog open closes it as a person would: with Cancel.
  form.Show(forms::vbModal);
  EXPECT_FALSE(form.Loaded());
  EXPECT_FALSE(form.okSelected);

  EXPECT_COM_ERROR(form.Show(forms::vbModal), com::vbErr::InvalidCall,
                   "No answer was given for the dialog frmChooseLists (\"Choose Lists\")");
  // The third showing is counted too, although it failed: the drawing is kept even when no answer
  // is there.
  ASSERT_EQ(recording->Dialogs().size(), 3u);
  EXPECT_NE(recording->Dialogs()[0].find("[1][x] A01  2.  [2][x] A02"), std::string::npos) << recording->Dialogs()[0];
  EXPECT_EQ(recording->Entries().back().text, "frmChooseLists");
}

}  // namespace
