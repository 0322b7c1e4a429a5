#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

TEST(HostTest, MaskSecretHidesEverySecretWhateverItsQuoting) {
  struct Case {
    const char* name;
    const char* value;
    const char* secret;  // must not be shown, nor any part of it
  };
  const Case cases[] = {
      {"Connection", "Provider=PostgreSQL;Password = SECRETB;Host=h", "SECRETB"},
      {"Connection", "Provider=PostgreSQL;Password=\"ab;SECRETC\";Host=h", "SECRETC"},
      {"Connection", "Provider=PostgreSQL;pwd='a=b SECRETD'", "SECRETD"},
      {"Connection", "Provider=PostgreSQL;Pwd={ab;SECRETE}", "SECRETE"},
      {"Connection", "Provider=PostgreSQL;Passwd=SECRETF;Host=h", "SECRETF"},
      {"Connection", "Provider=PostgreSQL;Password=a;password=SECRETG;", "SECRETG"},
      {"Connection", "postgresql://u:SECRETH@host/x", "SECRETH"},
      {"Connection", "Provider=PostgreSQL;User ID=me;sslpassword=SECRETI", "SECRETI"},
      {"AccessKey", "0123456789AB", "0123456789AB"},
      {"DbPassword", "SECRETJ", "SECRETJ"},
  };
  for (const Case& c : cases) {
    const std::string shown = host::MaskSecret(c.name, c.value);
    EXPECT_EQ(shown.find(c.secret), std::string::npos) << c.value << " shown as " << shown;
    EXPECT_EQ(shown.find("SECRET"), std::string::npos) << c.value << " shown as " << shown;
    EXPECT_FALSE(shown.empty()) << c.value;
  }
  EXPECT_EQ(host::MaskSecret("Connection", "User ID=a;pwd=b"), "User ID=a;pwd=********");
  EXPECT_EQ(host::MaskSecret("Connection", "postgresql://u:p@host/x"), "postgresql://u:********@host/x");
  EXPECT_EQ(host::MaskSecret("Name", "plain"), "plain");
  EXPECT_EQ(host::MaskSecret("Formula", "a=b;c"), "a=b;c") << "text without a secret is left as it is";
}

TEST(HostTest, AConnectionUrlOrAnUnknownKeyIsRefusedWithoutEchoingIt) {
  testsupport::TempDir home;
  const std::string url = "postgresql://u:SECRET1@host/x";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"erp", "init", url},
        std::vector<std::string>{"erp", "init", "Provider=PostgreSQL;Host=h;Passwd=SECRET2"},
        std::vector<std::string>{"erp", "init", "Data Source=x.db;Password=SECRET3"}}) {
    std::vector<std::string> command = {PRICESHEET_EXE, "--home", home.Path().string()};
    command.insert(command.end(), args.begin(), args.end());
    const auto run = testsupport::Run(command);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find("SECRET"), std::string::npos) << run.output;
  }
  for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
    EXPECT_EQ(entry.path().string().find("SECRET"), std::string::npos) << "a file was made: " << entry.path();
  }
  EXPECT_FALSE(std::filesystem::exists("postgresql:"));
}

}  // namespace
