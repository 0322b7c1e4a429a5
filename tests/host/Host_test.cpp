#include <gtest/gtest.h>

#include "host/HostContext.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

TEST(HostTest, HelpTeachesAndExitsZero) {
  const auto help = testsupport::Run({PRICESHEET_EXE, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("price lists"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("Examples:"), std::string::npos);
  EXPECT_NE(help.output.find("settings"), std::string::npos);
  const auto sub = testsupport::Run({PRICESHEET_EXE, "settings", "--help"});
  EXPECT_EQ(sub.status, 0);
  EXPECT_NE(sub.output.find("Passwords are never shown"), std::string::npos) << sub.output;
}

TEST(HostTest, VersionAndUsageErrors) {
  const auto version = testsupport::Run({PRICESHEET_EXE, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("pricesheet " PRICESHEET_VERSION_TEXT), std::string::npos) << version.output;
  EXPECT_EQ(testsupport::Run({PRICESHEET_EXE, "--no-such-option"}).status, 2);
  EXPECT_EQ(testsupport::Run({PRICESHEET_EXE}).status, 2) << "a command is required";
  EXPECT_EQ(testsupport::Run({PRICESHEET_EXE, "register", "/no/such/file.so"}).status, 2);
}

TEST(HostTest, SettingsCommandsUseTheGivenHomeAndNeverShowPasswords) {
  testsupport::TempDir home;
  const std::string key = "HKEY_CURRENT_USER\\Software\\Velmor\\OrvData";
  EXPECT_EQ(testsupport::Run({PRICESHEET_EXE, "--home", home.Path(), "settings", "set", key, "Connection",
                              "Provider=PostgreSQL;Host=db;Password=hunter2;Database=erp"})
                .status,
            0);
  EXPECT_EQ(
      testsupport::Run({PRICESHEET_EXE, "--home", home.Path(), "settings", "set", "--number", key, "Kind", "3"}).status,
      0);
  const auto got = testsupport::Run({PRICESHEET_EXE, "--home", home.Path(), "settings", "get", key, "Connection"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.output, "Provider=PostgreSQL;Host=db;Password=********;Database=erp\n");
  const auto list = testsupport::Run({PRICESHEET_EXE, "--home", home.Path(), "settings", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.output.find("hunter2"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("Kind = 3"), std::string::npos) << list.output;
  const auto missing = testsupport::Run({PRICESHEET_EXE, "--home", home.Path(), "settings", "get", key, "Nothing"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("No value Nothing"), std::string::npos);
}

TEST(HostTest, MaskSecret) {
  EXPECT_EQ(host::MaskSecret("Password", "x"), "********");
  EXPECT_EQ(host::MaskSecret("Connection", "User ID=a;pwd=b"), "User ID=a;pwd=********");
  EXPECT_EQ(host::MaskSecret("Connection", "Password=a;password=b;"), "Password=********;password=********;");
  EXPECT_EQ(host::MaskSecret("AccessKey", "0123456789AB"), "********");
  EXPECT_EQ(host::MaskSecret("Name", "plain"), "plain");
}

}  // namespace
