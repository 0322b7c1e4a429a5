/*
 * Keeps the settings in one file and answers reads from a parsed copy of it. Reads go through
 * View, which lays the transient values over Document, and Document parses the file again only
 * when its time or size has changed. Writes go through Update, which locks, reads afresh, applies
 * the change to a copy and replaces the file by a rename. Because Update starts from Document and
 * not from View, transient values are not written to disk. The transient values and the home
 * override are shared by the whole process, while each store has its own caches.
 */
#include "platform/registry/Store.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/base/Error.h"

namespace registry {
namespace {

// A static inside the function is created at first use, so it does not depend on the order in
// which globals are initialised.
std::optional<std::filesystem::path>& HomeOverride() {
  static std::optional<std::filesystem::path> home;
  return home;
}

// The error number is passed in because a clean-up call such as close or unlink may overwrite
// errno before the message is built.
[[noreturn]] void FileError(const std::filesystem::path& file, std::string_view what, int err) {
  throw base::Error(base::vbErr::PathFileAccess, "Settings",
                    "Cannot " + std::string(what) + " the settings file " + file.string() + ": " + std::strerror(err));
}

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
  throw base::Error(base::vbErr::PathFileAccess, "Settings", "The settings file " + file.string() + " " + why);
}

// The text of a UTF-16 file (with its byte-order mark, as registry editors export it) in UTF-8.
std::string FromUtf16(const std::filesystem::path& file, const std::string& bytes) {
  iconv_t cd = ::iconv_open("UTF-8", "UTF-16");
  if (cd == reinterpret_cast<iconv_t>(-1)) FileError(file, "read", errno);
  // Two bytes of UTF-16 become at most three of UTF-8, so twice the size is enough: 100 bytes need
  // at most 150 and get 204.
  std::string out(bytes.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t outLeft = out.size();
  const size_t done = ::iconv(cd, &in, &inLeft, &to, &outLeft);
  ::iconv_close(cd);
  // Also reached when the last character is cut off.
  if (done == static_cast<size_t>(-1)) Refuse(file, "is UTF-16 text with a broken character; save it again as UTF-8");
  // outLeft is the unused room, so this trims the buffer to the converted text.
  out.resize(out.size() - outLeft);
  return out;
}

// Reads the settings file, refusing anything but a regular file of a sane size: a device or a
// pipe given as the file would be read without end or block the program.
std::string ReadAll(const std::filesystem::path& file) {
  // Without O_NONBLOCK, opening a pipe that has no writer would block before its type could be
  // checked.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FileError(file, "read", errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asks the open descriptor, not the path, so the checks concern the very file that is read
  // below.
  if (::fstat(fd, &info) != 0) FileError(file, "read", errno);
  if (S_ISDIR(info.st_mode)) Refuse(file, "is a folder, not a file; move it away so the settings can be kept there");
  if (!S_ISREG(info.st_mode)) Refuse(file, "is not a regular file (a device, a pipe or a socket); it is not read");
  if (static_cast<uintmax_t>(info.st_size) > Store::kMaxFileSize) {
    Refuse(file, "has " + std::to_string(info.st_size) + " bytes, more than a settings file may have (" +
                     std::to_string(Store::kMaxFileSize) + "); it is not read");
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it got data; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError(file, "read", errno);
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Checked again because the file may grow after its size was taken.
    if (text.size() > Store::kMaxFileSize) Refuse(file, "grew past the size a settings file may have while read");
  }
  // FF FE marks little-endian and FE FF big-endian UTF-16. Text without either mark is passed on
  // unchanged.
  const bool utf16 =
      text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
  return utf16 ? FromUtf16(file, text) : text;
}

// The state of the settings file: missing (nothing), or its size and time. A home that is a
// file is said as such rather than taken for an empty store.
std::optional<struct stat> FileState(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) return info;
  // Saved at once, because the second stat may overwrite errno.
  const int err = errno;
  struct stat home {};
  if (err == ENOTDIR || (err == ENOENT && ::stat(file.parent_path().c_str(), &home) == 0 && !S_ISDIR(home.st_mode))) {
    throw base::Error(base::vbErr::PathFileAccess, "Settings",
                      "The settings home " + file.parent_path().string() +
                          " is a file, not a folder; give another home with --home or PRICESHEET_HOME");
  }
  // Only a file that does not exist counts as missing. Other failures are raised, or an unreadable
  // file would look like an empty store and the next update would replace it.
  if (err == ENOENT) return std::nullopt;
  FileError(file, "read", err);
}

// A read-only settings file says the person wants it left alone: it is never replaced.
void RefuseReadOnly(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
    Refuse(file, "is read-only; make it writable to change the settings");
  }
}

struct Transient {
  RegDocument values;
  // Goes up with each change, so a store can tell that its merged view is out of date.
  uint64_t generation = 1;
};

Transient& TransientValues() {
  static Transient transient;
  return transient;
}

// Holds an exclusive lock on the file beside the settings for one read-change-write.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& file) {
    // The lock sits on a file of its own because the settings file is replaced by rename: a lock
    // on it would stay with the old file while others lock the new one.
    const std::filesystem::path lockFile = file.string() + ".lock";
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) FileError(lockFile, "lock", errno);
    // Waits until another holder is done.
    if (::flock(m_fd, LOCK_EX) != 0) {
      const int err = errno;
      ::close(m_fd);
      FileError(lockFile, "lock", err);
    }
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  // Closing the descriptor releases the lock; the lock file stays in place.
  ~WriteLock() { ::close(m_fd); }

 private:
  int m_fd = -1;
};

void EnsureHome(const std::filesystem::path& folder) {
  std::error_code ec;
  // An existing folder keeps its permissions; only one created here is limited to its owner.
  if (std::filesystem::exists(folder, ec)) return;
  std::filesystem::create_directories(folder, ec);
  if (ec) FileError(folder, "create the folder of", ec.value());
  ::chmod(folder.c_str(), 0700);
}

void WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  // In the same folder, because a rename is atomic only within one file system. The process id
  // keeps the temporary files of two programs apart.
  const std::filesystem::path temp = file.string() + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) FileError(temp, "write", errno);
  size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text, so the next round goes on from the count reached.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      FileError(temp, "write", err);
    }
    written += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that after a crash the settings name does not lead
  // to a file whose content never reached the disk.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    FileError(temp, "write", err);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    FileError(file, "replace", err);
  }
}

}  // namespace

Store::Store(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path Store::Home() {
  // The override wins, then PRICESHEET_HOME, then XDG_CONFIG_HOME, then the user's home. The first
  // variable is the folder itself, while the second gets a subfolder: /x gives /x/pricesheet.
  // Either one counts as unset when empty.
  if (HomeOverride()) return *HomeOverride();
  if (const char* home = std::getenv("PRICESHEET_HOME"); home != nullptr && *home != '\0') return home;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "pricesheet";
  }
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user != nullptr ? user : ".") / ".config" / "pricesheet";
}

void Store::SetHome(std::filesystem::path home) { HomeOverride() = std::move(home); }

Store& Store::Current() {
  // One store per home: changing the home (tests, --home) gives the store of the new one.
  static std::unique_ptr<Store> current;
  const std::filesystem::path file = Home() / "settings.reg";
  // The former store is destroyed here, so a reference from an earlier call must not be kept
  // across a change of home.
  if (!current || current->File() != file) current = std::make_unique<Store>(file);
  return *current;
}

// The returned reference is to the cache, whose content a later call may replace.
const RegDocument& Store::Document() const {
  const auto state = FileState(m_file);
  if (!state) {
    // A missing file counts as a load only when that is news: at the first read, or after a file
    // was there. Repeated reads then leave the count alone, and View need not rebuild.
    if (!m_cacheLoaded || m_cacheTime) ++m_loads;
    m_cache = RegDocument();
    m_cacheLoaded = true;
    m_cacheTime.reset();
    return m_cache;
  }
  // Seconds and nanoseconds in one number: 5 s and 7 ns give 5000000007.
  const int64_t time = static_cast<int64_t>(state->st_mtim.tv_sec) * 1000000000 + state->st_mtim.tv_nsec;
  const auto size = static_cast<uintmax_t>(state->st_size);
  if (!m_cacheLoaded || !m_cacheTime || *m_cacheTime != time || m_cacheSize != size) {
    m_cache = RegDocument::Parse(ReadAll(m_file), m_file.string());
    // Reached only when parsing succeeded, so a damaged file is read again, and its error raised
    // again, at the next call.
    m_cacheTime = time;
    m_cacheSize = size;
    m_cacheLoaded = true;
    ++m_loads;
  }
  return m_cache;
}

const RegDocument& Store::View() const {
  const RegDocument& file = Document();
  const Transient& transient = TransientValues();
  if (transient.values.Keys().empty()) return file;
  // Two counters decide: one for changes to the transient values, one for loads of the file.
  // Either one moving makes the merged copy stale.
  if (m_viewGeneration != transient.generation || m_viewLoads != m_loads) {
    m_view = file;
    for (const RegKey& key : transient.values.Keys()) {
      // The transient value replaces the file's value of the same name, or is added when the file
      // has none.
      for (const RegValue& value : key.values) m_view.SetValue(key.path, value);
    }
    m_viewGeneration = transient.generation;
    m_viewLoads = m_loads;
  }
  return m_view;
}

void Store::SetTransientText(std::string_view key, std::string_view name, std::string_view value) {
  Transient& transient = TransientValues();
  transient.values.SetValue(key, RegValue{std::string(name), ValueType::Text, std::string(value), 0, {}});
  ++transient.generation;
}

void Store::ClearTransient() {
  Transient& transient = TransientValues();
  transient.values = RegDocument();
  ++transient.generation;
}

std::optional<std::string> Store::GetText(std::string_view key, std::string_view name) const {
  const RegValue* v = View().FindValue(key, name);
  if (v == nullptr) return std::nullopt;
  // Numbers come back in decimal, so dword:0000000a reads as 10. Data of other types comes back as
  // written in the file.
  if (v->type == ValueType::Number) return std::to_string(v->number);
  return v->text;
}

std::optional<uint32_t> Store::GetNumber(std::string_view key, std::string_view name) const {
  const RegValue* v = View().FindValue(key, name);
  if (v == nullptr) return std::nullopt;
  if (v->type == ValueType::Number) return v->number;
  if (v->type == ValueType::Text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(v->text.c_str(), &end, 10);
    // The whole text must be a number: 12 is accepted, 12x is not. The test for empty text is
    // needed because strtoul then stops at the terminator as well.
    if (!v->text.empty() && end != nullptr && *end == '\0') return static_cast<uint32_t>(n);
  }
  return std::nullopt;
}

bool Store::KeyExists(std::string_view key) const { return View().FindKey(key) != nullptr; }

std::vector<std::string> Store::SubKeys(std::string_view key) const { return View().SubKeys(key); }

std::vector<RegValue> Store::Values(std::string_view key) const {
  const RegKey* k = View().FindKey(key);
  // Returns a copy, which outlives a refresh of the view. An unknown key and a key without values
  // both give an empty list; KeyExists tells them apart.
  return k == nullptr ? std::vector<RegValue>{} : k->values;
}

void Store::Update(const std::function<void(RegDocument&)>& change) {
  FileState(m_file);  // a home that is a file is said as such
  // The folder must exist before the lock file can be created in it.
  EnsureHome(m_file.parent_path());
  WriteLock lock(m_file);
  RefuseReadOnly(m_file);
  m_cacheLoaded = false;  // read afresh under the lock: another process may have written
  // A copy, so an error thrown by the change leaves both the cache and the file as they were.
  RegDocument doc = Document();
  change(doc);
  WriteAtomically(m_file, doc.Serialize());
  // Makes the next read parse the new file even if its time and size match the cached ones.
  m_cacheLoaded = false;
}

void Store::SetText(std::string_view key, std::string_view name, std::string_view value) {
  // The .reg writer does not escape line breaks, so the value would spread over two lines and the
  // next read would fail on its open quote.
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    throw base::Error(
        base::vbErr::InvalidCall, "Settings",
        "Invalid procedure call or argument: the setting " + std::string(name) + " cannot hold a line break");
  }
  Update([&](RegDocument& doc) {
    // The empty comment list lets SetValue keep the comments already standing before the value.
    doc.SetValue(key, RegValue{std::string(name), ValueType::Text, std::string(value), 0, {}});
  });
}

void Store::SetNumber(std::string_view key, std::string_view name, uint32_t value) {
  Update([&](RegDocument& doc) { doc.SetValue(key, RegValue{std::string(name), ValueType::Number, {}, value, {}}); });
}

bool Store::DeleteValue(std::string_view key, std::string_view name) {
  bool removed = false;
  // Update runs the change before it returns, so removed is set by then. If writing fails, the
  // error is thrown and no result is returned.
  Update([&](RegDocument& doc) { removed = doc.RemoveValue(key, name); });
  return removed;
}

bool Store::DeleteKey(std::string_view key) {
  bool removed = false;
  // Keys below this one go with it.
  Update([&](RegDocument& doc) { removed = doc.RemoveKey(key); });
  return removed;
}

}  // namespace registry
