/*
 * Checks how a store of registry-style keys and values treats the settings file behind it. The
 * fixture gives a test a temporary home and the store belonging to it. A test then either writes
 * through the store and looks at the bytes of the file, or puts bytes in the file first and reads
 * them through the store. Where the file itself has to carry the values, a second store is opened
 * on the same path. The home and the transient values are set through static functions, so the
 * tests that change them put them back before they end.
 */
#include "platform/registry/Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "tests/support/ErrorMatchers.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

// The blank before "\\Settings" belongs to the key name. The lower-case lookup in the round trip
// test has to spell it as well, so that test also shows that a blank at the end of a key part
// survives the file.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Velmor\\PriceListEx \\Settings\\Handle Exists";

// Replaces the whole file. Binary mode keeps line ends and byte order marks exactly as given, and
// the stream closes on return, so the text is in the file before a store reads it.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class StoreTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  // Refers to the store that home hands out, so home has to be declared, and thus built, first.
  registry::Store& store = home.Store();
};

TEST_F(StoreTest, ValuesSurviveARoundTripThroughTheFile) {
  store.SetNumber(kKey, "-NEVER-", 3);
  store.SetText(kKey, "Quote", "say \"hi\" to C:\\path");
  // An empty value name stands for the default value of the key, which the file writes as @
  // without quotes.
  store.SetText(kKey, "", "default");
  // A new store on the same path knows nothing of the calls above, so what it returns must have
  // come from the file.
  registry::Store reread(store.File());
  EXPECT_EQ(reread.GetNumber(kKey, "-never-"), 3u) << "value names ignore case";
  EXPECT_EQ(reread.GetText(kKey, "QUOTE"), "say \"hi\" to C:\\path");
  EXPECT_EQ(reread.GetText("hkey_current_user\\software\\velmor\\pricelistex \\settings\\handle exists", ""),
            "default");
  const std::string text = testsupport::FileBytes(store.File());
  EXPECT_NE(text.find("\"-NEVER-\"=dword:00000003"), std::string::npos) << text;
  // In the file a backslash goes before a quote and before a backslash, so C:\path is stored as
  // C:\\path.
  EXPECT_NE(text.find("\"Quote\"=\"say \\\"hi\\\" to C:\\\\path\""), std::string::npos) << text;
  EXPECT_NE(text.find("@=\"default\""), std::string::npos) << text;
}

TEST_F(StoreTest, FileIsReadableByItsOwnerOnlyAndNoTemporaryFileIsLeft) {
  store.SetText("HKEY_CURRENT_USER\\Software\\Test", "Password", "secret");
  struct stat info {};
  ASSERT_EQ(::stat(store.File().c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves reading and writing to the owner and nothing to
  // group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Looks only at entries directly in the home folder. The whole path is searched, so a home whose
  // own path held ".tmp." would fail here too.
  for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

TEST_F(StoreTest, ReadsWhatTheFormatAllows) {
  // The sample covers a comment, escaped quotes, a hex value continued on the next line by a
  // closing backslash, a value that is set and then removed by "=-", and a section with a leading
  // minus, which removes a key.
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
  // Dword digits are hexadecimal: 0000000A is 10.
  EXPECT_EQ(store.GetNumber("HKEY_CURRENT_USER\\Software\\A\\Child", "N"), 10u);
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER\\Software\\A"), std::vector<std::string>{"Child"});
  // A value of a type the store does not model is written back as it was.
  store.SetText("HKEY_CURRENT_USER\\Software\\A", "New", "n");
  // The write joins the continued value into one line: 01,02 and 03,04 become 01,02,03,04.
  EXPECT_NE(testsupport::FileBytes(store.File()).find("\"Binary\"=hex:01,02,03,04"), std::string::npos);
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
  // The refused write must leave the file equal byte for byte, so that it can still be mended by
  // hand.
  EXPECT_EQ(testsupport::FileBytes(store.File()), damaged);
}

TEST_F(StoreTest, ChangesByAnotherWriterAreSeenAndKept) {
  registry::Store other(store.File());
  store.SetText("HKEY_CURRENT_USER\\K", "A", "1");
  other.SetText("HKEY_CURRENT_USER\\K", "B", "2");
  // The first store wrote before B existed; it finds B only by noticing that the file has changed
  // since.
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\K", "B"), "2");
  // This write has to start from the current file. Built from what the store held after its own
  // first write, it would lose B.
  store.SetText("HKEY_CURRENT_USER\\K", "C", "3");
  EXPECT_EQ(other.GetText("HKEY_CURRENT_USER\\K", "A"), "1");
  EXPECT_EQ(other.GetText("HKEY_CURRENT_USER\\K", "C"), "3");
}

TEST_F(StoreTest, DeletingAKeyRemovesItsSubKeys) {
  store.SetText("HKEY_CURRENT_USER\\K\\One", "A", "1");
  store.SetText("HKEY_CURRENT_USER\\K\\One\\Two", "B", "2");
  // "OneMore" begins with the letters of "One" but is its sibling. A delete that compared plain
  // prefixes without the separator would take it too.
  store.SetText("HKEY_CURRENT_USER\\K\\OneMore", "C", "3");
  EXPECT_TRUE(store.DeleteKey("HKEY_CURRENT_USER\\K\\One"));
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\K\\One\\Two"));
  EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\K\\OneMore"));
  // No value was ever set in K itself; it is listed because K\OneMore lies below it.
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER"), std::vector<std::string>{"K"}) << "keys on the way are implied";
  EXPECT_COM_ERROR_HAS(store.SetText("HKEY_CURRENT_USER\\K", "Multi", "a\nb"), com::vbErr::InvalidCall, "line break");
}

TEST_F(StoreTest, OnlyARegularFileOfASaneSizeIsRead) {
  const std::filesystem::path file = store.File();
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  };
  // /dev/zero has no end and opening a pipe without a writer blocks, so a store that simply opened
  // and read the file would hang here instead of reporting an error.
  const std::vector<Case> cases = {
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "not a regular file"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "is a folder, not a file"},
      {"a huge file",
       [&] {
         WriteFile(file, "");
         // One byte over the limit is the smallest size that must be refused.
         std::filesystem::resize_file(file, registry::Store::kMaxFileSize + 1);
       },
       "more than a settings file may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case made, since the new object needs the same path. For the
    // symbolic link this removes the link and not the device it points to.
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_COM_ERROR_HAS(store.GetText("HKEY_CURRENT_USER\\K", "A"), com::vbErr::PathFileAccess, c.said);
    EXPECT_COM_ERROR_HAS(store.SetText("HKEY_CURRENT_USER\\K", "A", "1"), com::vbErr::PathFileAccess, c.said);
  }
}

TEST_F(StoreTest, AHomeThatIsAFileIsSaidAsSuch) {
  const std::filesystem::path notAFolder = home.Path() / "plain";
  WriteFile(notAFolder, "x");
  // The home is set for the whole process, so the store is asked for again through Current()
  // afterwards.
  registry::Store::SetHome(notAFolder);
  auto& inFile = registry::Store::Current();
  EXPECT_COM_ERROR_HAS(inFile.SubKeys("HKEY_CURRENT_USER"), com::vbErr::PathFileAccess, "is a file, not a folder");
  EXPECT_COM_ERROR_HAS(inFile.SetText("HKEY_CURRENT_USER\\K", "A", "1"), com::vbErr::PathFileAccess,
                       "is a file, not a folder");
  registry::Store::SetHome(home.Path());
}

TEST_F(StoreTest, ReadsAUtf16FileAsRegistryEditorsExportIt) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"Name\"=\"Caf\u00e9 "
      u"\U0001F600\"\r\n";
  std::string bytes = "\xFF\xFE";
  // Writes the low byte of each unit first, as the mark FF FE announces. U+00E9 becomes E9 00;
  // U+1F600 lies outside the 16-bit range and takes two units, D83D DE00, which the store must
  // join into the one UTF-8 sequence F0 9F 98 80.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  WriteFile(store.File(), bytes);
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\Software\\A", "Name"), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST_F(StoreTest, AReadOnlyFileIsNeverReplaced) {
  const std::string before = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"A\"=\"1\"\r\n";
  WriteFile(store.File(), before);
  ::chmod(store.File().c_str(), 0400);
  // Replacing a file by a rename needs write permission on the folder, not on the file, so the
  // store has to look at the file's own mode to refuse this.
  EXPECT_COM_ERROR_HAS(store.SetText("HKEY_CURRENT_USER\\K", "A", "2"), com::vbErr::PathFileAccess, "read-only");
  EXPECT_EQ(testsupport::FileBytes(store.File()), before);
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\K", "A"), "1");
}

TEST_F(StoreTest, AWriteKeepsTheFilesComments) {
  WriteFile(store.File(),
            "Windows Registry Editor Version 5.00\r\n"
            "; about the key\r\n"
            "[HKEY_CURRENT_USER\\K]\r\n"
            "; about A\r\n"
            "\"A\"=\"1\"\r\n"
            "\"B\"=\"2\"\r\n"
            "# at the end\r\n");
  store.SetText("HKEY_CURRENT_USER\\K", "A", "changed");
  store.DeleteValue("HKEY_CURRENT_USER\\K", "B");
  const std::string text = testsupport::FileBytes(store.File());
  // The searched text runs from the first comment to the changed value, so it fails if a comment
  // moves away from the line it stood above.
  EXPECT_NE(text.find("; about the key\r\n[HKEY_CURRENT_USER\\K]\r\n; about A\r\n\"A\"=\"changed\"\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("# at the end\r\n"), std::string::npos) << text;
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\K", "A"), "changed");
}

TEST_F(StoreTest, TransientValuesAreReadButNeverWritten) {
  store.SetText("HKEY_CURRENT_USER\\K", "Kept", "file");
  registry::Store::SetTransientText("HKEY_CURRENT_USER\\K", "Kept", "run");
  // This key exists only among the transient values, yet it is listed as a subkey below until they
  // are cleared.
  registry::Store::SetTransientText("HKEY_CURRENT_USER\\K\\Run", "Password", "SECRET9");
  registry::Store other(store.File());
  EXPECT_EQ(other.GetText("HKEY_CURRENT_USER\\K", "kept"), "run") << "every store of the process sees them";
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER\\K"), std::vector<std::string>{"Run"});
  store.SetText("HKEY_CURRENT_USER\\K", "Other", "x");  // a write while they are set
  EXPECT_EQ(testsupport::FileBytes(store.File()).find("SECRET9"), std::string::npos);
  // Searched with its quotes, as the value would stand in the file had the write taken the
  // transient text for "Kept".
  EXPECT_EQ(testsupport::FileBytes(store.File()).find("\"run\""), std::string::npos);
  // Uncovers the value in the file, which the transient one had only hidden, and keeps the
  // process-wide values from reaching later tests.
  registry::Store::ClearTransient();
  EXPECT_EQ(store.GetText("HKEY_CURRENT_USER\\K", "Kept"), "file");
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\K\\Run"));
}

}  // namespace
