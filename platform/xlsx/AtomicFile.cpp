#include "platform/xlsx/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/xlsx/FileError.h"

namespace xlsx {
namespace {

std::function<bool(AtomicFile::Step)>& Hook() {
  static std::function<bool(AtomicFile::Step)> hook;
  return hook;
}

// Whether the test hook fails this step; errno is then set as a failed system call sets it.
bool Injected(AtomicFile::Step step) {
  if (Hook() && Hook()(step)) {
    errno = EIO;
    return true;
  }
  return false;
}

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kRandomChars = 6;

bool IsRandomPart(std::string_view text) {
  if (text.size() != kRandomChars) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::string RandomPart() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::mt19937_64 engine{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string out;
  for (size_t i = 0; i < kRandomChars; ++i) out += kChars[pick(engine)];
  return out;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return m_fd; }
  void Reset(int fd) {
    Close();
    m_fd = fd;
  }
  int Close() {
    const int result = m_fd >= 0 ? ::close(m_fd) : 0;
    m_fd = -1;
    return result;
  }

 private:
  int m_fd;
};

class Replacement {
 public:
  Replacement(std::filesystem::path target, std::string_view bytes)
      : m_target(std::move(target)),
        m_folder(m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path(".")),
        m_bytes(bytes) {}

  void Run() {
    std::error_code ec;
    if (!std::filesystem::is_directory(m_folder, ec)) Fail("the folder does not exist", false);
    m_folderFd.Reset(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_folderFd.Get() < 0) Fail("its folder cannot be opened");
    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) Fail("it is a folder", false);
    // While the folder is locked, no other replacement is between creating its temporary file
    // and locking it, so every unlocked one is a leftover.
    const bool folderLocked = LockFolder();
    if (folderLocked) RemoveLeftovers();
    CreateTemporary(exists);
    if (folderLocked) ::flock(m_folderFd.Get(), LOCK_UN);
    try {
      WriteAll();
      if (exists && (Injected(AtomicFile::Step::Mode) || ::fchmod(m_tempFd.Get(), old.st_mode & 07777) != 0)) {
        Fail("the temporary file cannot be given the workbook's permissions");
      }
      if (Injected(AtomicFile::Step::Sync) || ::fsync(m_tempFd.Get()) != 0) Fail("the temporary file cannot be synced");
      if (Injected(AtomicFile::Step::Rename) || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Fail("the temporary file cannot be renamed over it");
      }
    } catch (...) {
      ::unlink(m_temp.c_str());
      throw;
    }
    m_tempFd.Close();
    if (Injected(AtomicFile::Step::SyncFolder) || ::fsync(m_folderFd.Get()) != 0) {
      Fail("it was written, but its folder cannot be synced, so the new file may not be on the disk yet");
    }
  }

 private:
  // Waits a little for the folder's lock, which a replacement holds only for a moment; a folder
  // that stays locked (or cannot be) is replaced in without the clean-up.
  bool LockFolder() const {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (::flock(m_folderFd.Get(), LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK) return false;
      ::usleep(10000);
    }
    return false;
  }

  [[noreturn]] void Fail(const std::string& what, bool withErrno = true) const {
    std::string description = "cannot be written: " + what;
    if (withErrno) description += std::string(" (") + std::strerror(errno) + ")";
    throw FileError(m_target.string(), "", description, com::vbErr::PathFileAccess);
  }

  // The temporary file of an existing file is private until it is given that file's mode, so
  // that a save killed on the way leaves no copy of a private book that others can read.
  void CreateTemporary(bool replacingAFile) {
    const mode_t mode = replacingAFile ? 0600 : 0666;
    const std::string prefix = "." + m_target.filename().string() + std::string(kTempMarker);
    for (int attempt = 0; attempt < 100; ++attempt) {
      m_temp = m_folder / (prefix + RandomPart());
      if (Injected(AtomicFile::Step::Create)) break;
      // A new file gets the usual permissions for a new file; an existing file's are set later.
      const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
      if (fd >= 0) {
        m_tempFd.Reset(fd);
        ::flock(fd, LOCK_EX);
        return;
      }
      if (errno != EEXIST) break;
    }
    Fail("no temporary file can be made in its folder");
  }

  void WriteAll() {
    if (Injected(AtomicFile::Step::Write)) Fail("the temporary file cannot be written");
    size_t done = 0;
    while (done < m_bytes.size()) {
      const ssize_t n = ::write(m_tempFd.Get(), m_bytes.data() + done, m_bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("the temporary file cannot be written");
      done += static_cast<size_t>(n);
    }
  }

  // Removes the temporary files of this file that no replacement holds: regular files of our
  // own, never a link or a folder.
  void RemoveLeftovers() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (!AtomicFile::IsTemporaryName(m_target, name)) continue;
      const int fd = ::openat(m_folderFd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) continue;
      const Descriptor leftover(fd);
      struct stat info {};
      if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // a replacement is writing it
      ::unlinkat(m_folderFd.Get(), name.c_str(), 0);
    }
  }

  std::filesystem::path m_target;
  std::filesystem::path m_folder;
  std::string_view m_bytes;
  std::filesystem::path m_temp;
  Descriptor m_folderFd;
  Descriptor m_tempFd;
};

}  // namespace

std::filesystem::path AtomicFile::Target(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  std::error_code ec;
  // A link is kept: the file it points to is written, also when that file does not exist yet.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
    const std::filesystem::path to = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  return target;
}

bool AtomicFile::IsTemporaryName(const std::filesystem::path& file, std::string_view name) {
  const std::string prefix = "." + file.filename().string() + std::string(kTempMarker);
  if (!name.starts_with(prefix)) return false;
  std::string_view rest = name.substr(prefix.size());
  if (rest.size() == kRandomChars) return IsRandomPart(rest);
  return rest.size() == 2 * kRandomChars + 1 && rest[kRandomChars] == '.' &&
         IsRandomPart(rest.substr(0, kRandomChars)) && IsRandomPart(rest.substr(kRandomChars + 1));
}

std::filesystem::path AtomicFile::Replace(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path target = Target(file);
  Replacement(target, bytes).Run();
  return target;
}

void AtomicFile::SetHook(std::function<bool(Step)> hook) { Hook() = std::move(hook); }

}  // namespace xlsx
