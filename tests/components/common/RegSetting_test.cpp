/*
 * Checks three small components through their public calls: stored settings, the version text and
 * the about box. The settings tests run over a store in a temporary home, where a value is filed
 * under key path, section and name, and they look at it through the component, through a second
 * component and in the store itself. The about box is shown to a recording UI service, so its
 * answers have to be queued before Show and the messages are examined afterwards.
 */
#include "components/common/RegSetting.h"

#include <gtest/gtest.h>

#include "components/common/AboutBox.h"
#include "components/common/Version.h"
#include "platform/ui/RecordingService.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"
#include "tests/support/TempHome.h"

namespace {

TEST(RegSettingTest, ValuesKeepTheirTypeUnderKeyPathAndSection) {
  testsupport::TempHome home;
  common::RegSetting settings;
  // The space before the second-last backslash is deliberate: the store is later asked for the
  // same path with that space, so trimming the key path would make the lookup miss.
  settings.KeyPath("Software\\Maker\\PriceListEx \\Settings");
  settings.Section("Handle Exists");
  EXPECT_EQ(settings.GetSetting("-NEVER-", com::Variant(int32_t{1})), com::Variant(int32_t{1}));
  settings.SaveSetting("-NEVER-", com::Variant(int32_t{3}));
  settings.SaveSetting("Last", com::Variant("A01"));
  // Saved as "-NEVER-" and read as "-never-": names are matched without regard to case. The result
  // is 3 and not the default 1, so the stored value wins.
  EXPECT_EQ(settings.GetSetting("-never-", com::Variant(int32_t{1})), com::Variant(int32_t{3}));
  EXPECT_EQ(settings.GetSetting("Last", com::Variant()), com::Variant("A01"));
  EXPECT_EQ(
      home.Store().GetNumber("HKEY_CURRENT_USER\\Software\\Maker\\PriceListEx \\Settings\\Handle Exists", "-NEVER-"),
      3u);

  // Another section and a fresh component over the same store.
  common::RegSetting other;
  // Both components now address the same key, so only the section separates them: "Other" holds
  // nothing and gives the default 1, "Handle Exists" gives the 3 saved by the first component.
  other.KeyPath(settings.KeyPath());
  other.Section("Other");
  EXPECT_EQ(other.GetSetting("-NEVER-", com::Variant(int32_t{1})), com::Variant(int32_t{1}));
  other.Section("Handle Exists");
  EXPECT_EQ(other.GetSetting("-NEVER-", com::Variant(int32_t{1})), com::Variant(int32_t{3}));
  EXPECT_TRUE(other.DeleteSetting("-NEVER-"));
  // The first delete removed the value, so the second has nothing to remove and gives false. The
  // first component then falls back to its default too, which shows that it keeps no copy of the 3
  // it saved.
  EXPECT_FALSE(other.DeleteSetting("-NEVER-"));
  EXPECT_EQ(settings.GetSetting("-NEVER-", com::Variant(int32_t{1})), com::Variant(int32_t{1}));
}

TEST(RegSettingTest, MisuseIsAnError) {
  testsupport::TempHome home;
  common::RegSetting settings;
  // A default does not excuse a missing key path: the call fails instead of returning the empty
  // Variant.
  EXPECT_COM_ERROR(settings.GetSetting("x", com::Variant()), com::vbErr::InvalidCall,
                   "Invalid procedure call or argument: the settings component has no key path");
  settings.KeyPath("Software\\Maker\\P");
  EXPECT_COM_ERROR(
      settings.SaveSetting("x", com::Variant::Null()), com::vbErr::TypeMismatch,
      "Type mismatch: a Null cannot be stored as the setting \"x\" of HKEY_CURRENT_USER\\Software\\Maker\\P");
}

TEST(VersionTest, TheVersionTextNamesTheFile) {
  const common::Version version("OrvPriceListEx", 1, 0, 7);
  EXPECT_EQ(version.VersionText(), "OrvPriceListEx: 1.0.7");
  common::Version later;
  // Minor is not set and counts as 0, hence "2.0.11".
  later.FileName("OrvData");
  later.Major(2);
  later.Revision(11);
  EXPECT_EQ(later.VersionText(), "OrvData: 2.0.11");
}

TEST(AboutBoxTest, ShowsProgramVersionsAndComments) {
  auto recording = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recording);
  common::AboutBox about;
  about.ProgramName("PriceListEx");
  about.FullVersionDescription("OrvPriceListEx: 1.0.7\r\nOrvData: 2.0.11");
  recording->Answer(1);
  about.Show();
  // The same box is shown again, now with comments. They follow the versions after a blank line,
  // and the first message shows that nothing is appended while there are none.
  about.Comments("Demo build");
  recording->Answer(1);
  about.Show();
  const auto messages = recording->Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].title, "About PriceListEx");
  EXPECT_EQ(messages[0].text, "PriceListEx\n\nOrvPriceListEx: 1.0.7\r\nOrvData: 2.0.11");
  EXPECT_EQ(messages[1].text, "PriceListEx\n\nOrvPriceListEx: 1.0.7\r\nOrvData: 2.0.11\n\nDemo build");
  EXPECT_EQ(messages[0].buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
