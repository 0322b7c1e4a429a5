#include "platform/xlsx/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/com/Error.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using Step = xlsx::AtomicFile::Step;
using testsupport::WriteBytes;

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { xlsx::AtomicFile::SetHook({}); }
  std::filesystem::path Path(const std::string& name) const { return dir.Path() / name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  testsupport::TempDir dir;
};

mode_t ModeOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The file is synced before it replaces the book, and the folder after, so that a crash leaves
// the old book or the whole new one on the disk.
TEST_F(AtomicFileTest, ReplacesTheFileSyncedAroundTheRenameAndKeepsItsMode) {
  const auto book = Path("book.xlsx");
  WriteBytes(book, "old");
  ASSERT_EQ(::chmod(book.c_str(), 0640), 0);
  std::vector<Step> steps;
  xlsx::AtomicFile::SetHook([&](Step step) {
    steps.push_back(step);
    return false;
  });
  xlsx::AtomicFile::Replace(book, "new bytes");
  EXPECT_EQ(testsupport::FileBytes(book), "new bytes");
  EXPECT_EQ(ModeOf(book), 0640u);
  EXPECT_EQ(steps,
            (std::vector<Step>{Step::Create, Step::Write, Step::Mode, Step::Sync, Step::Rename, Step::SyncFolder}));
  EXPECT_EQ(Names(), std::vector<std::string>{"book.xlsx"});
}

// A save killed before the book's mode is set leaves its temporary file behind until the next
// save: that copy of a private book must not be readable by others in the meantime.
TEST_F(AtomicFileTest, TheTemporaryCopyOfAPrivateBookIsNeverMoreOpenThanTheBook) {
  const auto book = Path("book.xlsx");
  WriteBytes(book, "old");
  ASSERT_EQ(::chmod(book.c_str(), 0600), 0);
  const mode_t mask = ::umask(0022);
  mode_t whileWritten = 0;
  xlsx::AtomicFile::SetHook([&](Step step) {
    if (step == Step::Mode) {
      for (const auto& name : Names()) {
        if (name != "book.xlsx") whileWritten = ModeOf(Path(name));
      }
    }
    return false;
  });
  xlsx::AtomicFile::Replace(book, "new bytes");
  ::umask(mask);
  EXPECT_EQ(whileWritten, 0600u);
  EXPECT_EQ(ModeOf(book), 0600u);
}

// A step that fails leaves the book as it was and no temporary file, and says what failed; only
// a failed sync of the folder comes after the new book is in place, and says so.
TEST_F(AtomicFileTest, AFailedStepLeavesTheBookAsItWasAndSaysWhy) {
  const struct {
    Step step;
    const char* message;
    const char* content;
  } cases[] = {
      {Step::Create, "no temporary file can be made in its folder", "old"},
      {Step::Write, "the temporary file cannot be written", "old"},
      {Step::Mode, "the temporary file cannot be given the workbook's permissions", "old"},
      {Step::Sync, "the temporary file cannot be synced", "old"},
      {Step::Rename, "the temporary file cannot be renamed over it", "old"},
      {Step::SyncFolder, "it was written, but its folder cannot be synced", "new"},
  };
  const auto book = Path("book.xlsx");
  for (const auto& c : cases) {
    WriteBytes(book, "old");
    xlsx::AtomicFile::SetHook([&](Step step) { return step == c.step; });
    EXPECT_COM_ERROR_HAS(xlsx::AtomicFile::Replace(book, "new"), com::vbErr::PathFileAccess,
                         book.string() + ": cannot be written: " + c.message);
    EXPECT_EQ(testsupport::FileBytes(book), c.content) << c.message;
    EXPECT_EQ(Names(), std::vector<std::string>{"book.xlsx"}) << c.message;
  }
}

// The next save removes what interrupted saves of that book left: our temporary files and the
// zip library's, but never one that a running save holds, another book's, or what is not a file.
TEST_F(AtomicFileTest, RemovesTheLeftoversOfInterruptedSavesOfThatBook) {
  const auto book = Path("book.xlsx");
  WriteBytes(book, "old");
  for (const char* name : {".book.xlsx.tmp-a1B2c3", ".book.xlsx.tmp-a1B2c3.Zz9yY8", ".other.xlsx.tmp-a1B2c3",
                           ".book.xlsx.tmp-toolong1", "book.xlsx.tmp-a1B2c3", ".book.xlsx.tmp-held00"}) {
    WriteBytes(Path(name), "leftover");
  }
  std::filesystem::create_directory(Path(".book.xlsx.tmp-folder"));
  std::filesystem::create_symlink(book, Path(".book.xlsx.tmp-link00"));
  const int held = ::open(Path(".book.xlsx.tmp-held00").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  xlsx::AtomicFile::Replace(book, "new");
  ::close(held);
  EXPECT_EQ(testsupport::FileBytes(book), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{".book.xlsx.tmp-folder", ".book.xlsx.tmp-held00",
                                               ".book.xlsx.tmp-link00", ".book.xlsx.tmp-toolong1",
                                               ".other.xlsx.tmp-a1B2c3", "book.xlsx", "book.xlsx.tmp-a1B2c3"}));
}

// While another process keeps the folder locked, the book is still replaced (after a short
// wait), and the leftovers are left for a later save rather than guessed at.
TEST_F(AtomicFileTest, AFolderLockedForLongIsReplacedInWithoutTheCleanUp) {
  const auto book = Path("book.xlsx");
  WriteBytes(book, "old");
  WriteBytes(Path(".book.xlsx.tmp-a1B2c3"), "leftover");
  const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  xlsx::AtomicFile::Replace(book, "new");
  ::close(folder);
  EXPECT_EQ(testsupport::FileBytes(book), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{".book.xlsx.tmp-a1B2c3", "book.xlsx"}));
}

TEST_F(AtomicFileTest, RefusesAFolderOrAMissingFolder) {
  std::filesystem::create_directory(Path("folder.xlsx"));
  EXPECT_COM_ERROR_HAS(xlsx::AtomicFile::Replace(Path("folder.xlsx"), "x"), com::vbErr::PathFileAccess,
                       "it is a folder");
  EXPECT_COM_ERROR_HAS(xlsx::AtomicFile::Replace(Path("none") / "book.xlsx", "x"), com::vbErr::PathFileAccess,
                       "the folder does not exist");
}

}  // namespace
