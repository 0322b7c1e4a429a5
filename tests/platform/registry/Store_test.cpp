#include "platform/registry/Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Velmor\\PriceListEx \\Settings\\Handle Exists";

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class StoreTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  registry::Store& store = home.Store();
};

TEST_F(StoreTest, ValuesSurviveARoundTripThroughTheFile) {
  store.SetNumber(kKey, "-NEVER-", 3);
  store.SetText(kKey, "Quote", "say \"hi\" to C:\\path");
  store.SetText(kKey, "", "default");
  registry::Store reread(store.File());
  EXPECT_EQ(reread.GetNumber(kKey, "-never-"), 3u) << "value names ignore case";
  EXPECT_EQ(reread.GetText(kKey, "QUOTE"), "say \"hi\" to C:\\path");
  EXPECT_EQ(reread.GetText("hkey_current_user\\software\\velmor\\pricelistex \\settings\\handle exists", ""),
            "default");
  const std::string text = ReadFile(store.File());
  EXPECT_NE(text.find("\"-NEVER-\"=dword:00000003"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Quote\"=\"say \\\"hi\\\" to C:\\\\path\""), std::string::npos) << text;
  EXPECT_NE(text.find("@=\"default\""), std::string::npos) << text;
}

TEST_F(StoreTest, FileIsReadableByItsOwnerOnlyAndNoTemporaryFileIsLeft) {
  store.SetText("HKEY_CURRENT_USER\\Software\\Test", "Password", "secret");
  struct stat info {};
  ASSERT_EQ(::stat(store.File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

TEST_F(StoreTest, ReadsWhatTheFormatAllows) {
  WriteFile(store.File(),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "; a comment\r\n"
            "[HKEY_CURRENT_USER\\Software\\A]\r\n"
            "\"Text\"=\"a \\\"quoted\\\" word\"\r\n"
            "\"Binary\"=hex:01,02,\\\r\n"
            "  03,04\r\n"
            "\"Gone\"=\"x\"\r\n"
            "\"Gone\"=-\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\A\\Child]\r\n"
            "\"N\"=dword:0000000A\r\n"
            "[-HKEY_CURRENT_USER\\Software\\Old]\r\n");
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\Software\\A", "Text"), "a \"quoted\" word");
  EXPECT_FALSE(store.GetText("HKEY_CURRENT_USER\\Software\\A", "Gone"));
  EXPECT_EQ(store.GetNumber("HKEY_CURRENT_USER\\Software\\A\\Child", "N"), 10u);
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER\\Software\\A"), std::vector<std::string>{"Child"});
  // A value of a type the store does not model is written back as it was.
  store.SetText("HKEY_CURRENT_USER\\Software\\A", "New", "n");
  EXPECT_NE(ReadFile(store.File()).find("\"Binary\"=hex:01,02,03,04"), std::string::npos);
}

TEST_F(StoreTest, DamagedFileIsReportedWithItsLineAndNeverOverwritten) {
  const std::string damaged =
      "Windows Registry Editor Version "
      "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"Fine\"=\"1\"\r\n\"Broken=\"2\"\r\n";
  WriteFile(store.File(), damaged);
  EXPECT_COM_ERROR_HAS(store.GetText("HKEY_CURRENT_USER\\Software\\A", "Fine"), com::vbErr::PathFileAccess,
                       "damaged at line 5");
  EXPECT_COM_ERROR_HAS(store.SetText("HKEY_CURRENT_USER\\Software\\A", "Other", "3"), com::vbErr::PathFileAccess,
                       "damaged at line 5");
  EXPECT_EQ(ReadFile(store.File()), damaged);
}

TEST_F(StoreTest, ChangesByAnotherWriterAreSeenAndKept) {
  registry::Store other(store.File());
  store.SetText("HKEY_CURRENT_USER\\K", "A", "1");
  other.SetText("HKEY_CURRENT_USER\\K", "B", "2");
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\K", "B"), "2");
  store.SetText("HKEY_CURRENT_USER\\K", "C", "3");
  EXPECT_EQ(other.GetText("HKEY_CURRENT_USER\\K", "A"), "1");
  EXPECT_EQ(other.GetText("HKEY_CURRENT_USER\\K", "C"), "3");
}

TEST_F(StoreTest, DeletingAKeyRemovesItsSubKeys) {
  store.SetText("HKEY_CURRENT_USER\\K\\One", "A", "1");
  store.SetText("HKEY_CURRENT_USER\\K\\One\\Two", "B", "2");
  store.SetText("HKEY_CURRENT_USER\\K\\OneMore", "C", "3");
  EXPECT_TRUE(store.DeleteKey("HKEY_CURRENT_USER\\K\\One"));
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\K\\One\\Two"));
  EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\K\\OneMore"));
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER"), std::vector<std::string>{"K"}) << "keys on the way are implied";
  EXPECT_COM_ERROR_HAS(store.SetText("HKEY_CURRENT_USER\\K", "Multi", "a\nb"), com::vbErr::InvalidCall, "line break");
}

}  // namespace
