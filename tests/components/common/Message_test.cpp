/*
 * Drives the message object and the error report against a recording UI service and reads back
 * what a user would have seen. Progress texts pass through a switch that can silence them, while
 * messages that need an answer are shown regardless. The message instance, the current error and
 * the report count are shared by the whole process, so tests that touch them put them back.
 */
#include "components/common/Message.h"

#include <gtest/gtest.h>

#include "components/common/ErrorReport.h"
#include "platform/com/ErrObject.h"
#include "platform/ui/RecordingService.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"

namespace {

using Kind = ui::RecordingService::Entry::Kind;

// The scope is declared after the service it is given, since members are built in that order.
class MessageTest : public ::testing::Test {
 protected:
  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  testsupport::ServiceScope serviceScope{recording};
};

TEST_F(MessageTest, ProgressTextsAreShownUpdatedAndHiddenWhileTheSwitchIsOn) {
  common::Message message;
  message.Show("Loading SOP", false);
  message.Update("Validating Price List Price:A01 Row:1");
  message.Hide();
  message.Hide();  // nothing shown: nothing to hide
  message.ShowProgressMessage(false);
  message.Show("Saving SOP", false);
  message.Update("hidden too");
  // The three entries are the first text, its update and one hiding. The second Hide and the two
  // calls made after switching off add nothing.
  ASSERT_EQ(recording->Entries().size(), 3u);
  EXPECT_EQ(recording->Entries()[0].kind, Kind::Progress);
  EXPECT_EQ(recording->Entries()[0].text, "Loading SOP");
  EXPECT_EQ(recording->Entries()[1].text, "Validating Price List Price:A01 Row:1");
  EXPECT_EQ(recording->Entries()[2].kind, Kind::HideProgress);
  EXPECT_FALSE(message.ShowProgressMessage());
}

TEST_F(MessageTest, SwitchingProgressOffHidesTheShownText) {
  common::Message message;
  message.Show("Loading POP", false);
  message.ShowProgressMessage(false);
  ASSERT_EQ(recording->Entries().size(), 2u);
  EXPECT_EQ(recording->Entries()[1].kind, Kind::HideProgress);
}

// The answer has to be queued before Show, which returns with the button number already stored.
TEST_F(MessageTest, AnAcknowledgedMessageIsShownEvenWithProgressOff) {
  common::Message message;
  message.ShowProgressMessage(false);
  recording->Answer(1);
  message.Show("Sheet saved", true);
  ASSERT_EQ(recording->Messages().size(), 1u);
  EXPECT_EQ(recording->Messages()[0].text, "Sheet saved");
  EXPECT_EQ(recording->Messages()[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(message.Answer(), 1);
}

TEST_F(MessageTest, TheButtonPromptAnswersWithTheButtonNumber) {
  common::Message prompt;
  prompt.ButtonCount(3);
  prompt.ButtonCaption(1, "Accept");
  prompt.ButtonCaption(2, "Accept All");
  // Answers are button numbers counted from 1, and 0 is taken over unchanged too. One prompt is
  // shown three times, so each answer must replace the last.
  for (int answer : {2, 3, 0}) {
    recording->Answer(answer);
    prompt.Show("Product/Service Code: X1 not found", true);
    EXPECT_EQ(prompt.Answer(), answer);
  }
  // The third caption was never set and falls back to its default, Cancel.
  EXPECT_EQ(recording->Messages()[0].buttons, (std::vector<std::string>{"Accept", "Accept All", "Cancel"}));
  EXPECT_EQ(recording->Messages()[0].icon, ui::Icon::Question);

  common::Message two;
  two.ButtonCount(2);
  EXPECT_EQ(two.ButtonCaption(1), "OK");
  EXPECT_EQ(two.ButtonCaption(2), "Cancel");
  // Default captions depend on the count: button 2 is Cancel among two buttons but No among three.
  two.ButtonCount(3);
  EXPECT_EQ(two.ButtonCaption(2), "No");
  EXPECT_COM_ERROR(two.ButtonCount(4), com::vbErr::InvalidCall,
                   "Invalid procedure call or argument: a message has 1 to 3 buttons, not 4");
  EXPECT_COM_ERROR(two.ButtonCaption(0, "x"), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: button 0 of a message (1 to 3)");
}

TEST_F(MessageTest, ThereIsOneEngineWideInstance) {
  common::g_oMessage().ShowProgressMessage(false);
  EXPECT_FALSE(common::g_oMessage().ShowProgressMessage());
  // Switched on again because later tests in this process use the same instance.
  common::g_oMessage().ShowProgressMessage(true);
  EXPECT_EQ(&common::g_oMessage(), &common::g_oMessage());
}

TEST_F(MessageTest, TheErrorReportShowsTheCurrentErrorWithItsTrailAndCounts) {
  common::ErrorReport::ResetReportCount();
  // The code does not fit a positive int32_t, so the cast makes it negative; the report must still
  // print it as 80041B61.
  com::Err().Set(com::Error(static_cast<int32_t>(0x80041B61),
                            "ReadIt of Class Module clsPriceListD Line#:7\r\n"
                            "Validate of Class Module clsOrvPriceListDetail Line#:12",
                            "VAT indicator must be Y or N"));
  common::g_oErrorReport().ReportError("UploadPriceLists of Class Module clsOrvPriceEx");
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(ui::ErrorReportText(recording->Errors()[0]),
            "Error 80041B61: VAT indicator must be Y or N\n"
            "Trail:\n"
            "  ReadIt of Class Module clsPriceListD Line#:7\n"
            "  Validate of Class Module clsOrvPriceListDetail Line#:12\n"
            "Reported by: UploadPriceLists of Class Module clsOrvPriceEx\n");
  EXPECT_EQ(common::ErrorReport::ReportCount(), 1);
  com::Err().Clear();
  common::ErrorReport::ResetReportCount();
}

}  // namespace
