/*
 * Checks the helper that hands a connection reference through, or shows a critical message and
 * gives back nothing when it is empty, and the conversion of Null to text. A recording service
 * installed for the test takes the messages, so their text, icon, buttons and title can be
 * compared.
 */
#include "engine/core/GeneralData.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingService.h"
#include "tests/support/ServiceScope.h"

namespace OrvPriceListEx {
namespace {

struct Connection {};

TEST(GeneralDataTest, CheckConnectionWarnsOncePerCallAboutAnEmptyReference) {
  auto recording = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recording);
  // Two answers are queued, one for each of the two calls below that show a message.
  recording->Answer(1);
  recording->Answer(1);
  EXPECT_EQ(CheckConnection(std::shared_ptr<Connection>()), nullptr);
  EXPECT_EQ(CheckConnection(std::shared_ptr<Connection>()), nullptr);
  const auto messages = recording->Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Uninitialised connection");
  EXPECT_EQ(messages[0].icon, ui::Icon::Critical);
  EXPECT_EQ(messages[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(messages[0].title, kAppTitle);

  auto connection = std::make_shared<Connection>();
  EXPECT_EQ(CheckConnection(connection), connection);
  EXPECT_EQ(recording->Messages().size(), 2u) << "a set connection shows nothing";
}

TEST(GeneralDataTest, NullToString) {
  EXPECT_EQ(NullToString(com::Variant::Null()), "");
  EXPECT_EQ(NullToString(com::Variant(12)), "12");
  EXPECT_EQ(NullToString(com::Variant()), "");
  EXPECT_EQ(NullToString(com::Variant(2.5)), "2.5");
}

}  // namespace
}  // namespace OrvPriceListEx
