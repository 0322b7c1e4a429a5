#include "platform/registry/Store.h"

#include <fcntl.h>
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

std::optional<std::filesystem::path>& HomeOverride() {
  static std::optional<std::filesystem::path> home;
  return home;
}

[[noreturn]] void FileError(const std::filesystem::path& file, std::string_view what, int err) {
  throw base::Error(base::vbErr::PathFileAccess, "Settings",
                    "Cannot " + std::string(what) + " the settings file " + file.string() + ": " + std::strerror(err));
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) FileError(file, "read", errno);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds an exclusive lock on the file beside the settings for one read-change-write.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& file) {
    const std::filesystem::path lockFile = file.string() + ".lock";
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) FileError(lockFile, "lock", errno);
    if (::flock(m_fd, LOCK_EX) != 0) {
      const int err = errno;
      ::close(m_fd);
      FileError(lockFile, "lock", err);
    }
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  ~WriteLock() { ::close(m_fd); }

 private:
  int m_fd = -1;
};

void EnsureHome(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::exists(folder, ec)) return;
  std::filesystem::create_directories(folder, ec);
  if (ec) FileError(folder, "create the folder of", ec.value());
  ::chmod(folder.c_str(), 0700);
}

void WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path temp = file.string() + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) FileError(temp, "write", errno);
  size_t written = 0;
  while (written < text.size()) {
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
  if (!current || current->File() != file) current = std::make_unique<Store>(file);
  return *current;
}

const RegDocument& Store::Document() const {
  std::error_code ec;
  const bool exists = std::filesystem::exists(m_file, ec);
  if (!exists) {
    m_cache = RegDocument();
    m_cacheLoaded = true;
    m_cacheTime.reset();
    return m_cache;
  }
  const auto time = std::filesystem::last_write_time(m_file, ec);
  const auto size = std::filesystem::file_size(m_file, ec);
  if (!m_cacheLoaded || !m_cacheTime || *m_cacheTime != time || m_cacheSize != size) {
    m_cache = RegDocument::Parse(ReadAll(m_file), m_file.string());
    m_cacheTime = time;
    m_cacheSize = size;
    m_cacheLoaded = true;
  }
  return m_cache;
}

std::optional<std::string> Store::GetText(std::string_view key, std::string_view name) const {
  const RegValue* v = Document().FindValue(key, name);
  if (v == nullptr) return std::nullopt;
  if (v->type == ValueType::Number) return std::to_string(v->number);
  return v->text;
}

std::optional<uint32_t> Store::GetNumber(std::string_view key, std::string_view name) const {
  const RegValue* v = Document().FindValue(key, name);
  if (v == nullptr) return std::nullopt;
  if (v->type == ValueType::Number) return v->number;
  if (v->type == ValueType::Text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(v->text.c_str(), &end, 10);
    if (!v->text.empty() && end != nullptr && *end == '\0') return static_cast<uint32_t>(n);
  }
  return std::nullopt;
}

bool Store::KeyExists(std::string_view key) const { return Document().FindKey(key) != nullptr; }

std::vector<std::string> Store::SubKeys(std::string_view key) const { return Document().SubKeys(key); }

std::vector<RegValue> Store::Values(std::string_view key) const {
  const RegKey* k = Document().FindKey(key);
  return k == nullptr ? std::vector<RegValue>{} : k->values;
}

void Store::Update(const std::function<void(RegDocument&)>& change) {
  EnsureHome(m_file.parent_path());
  WriteLock lock(m_file);
  m_cacheLoaded = false;  // read afresh under the lock: another process may have written
  RegDocument doc = Document();
  change(doc);
  WriteAtomically(m_file, doc.Serialize());
  m_cacheLoaded = false;
}

void Store::SetText(std::string_view key, std::string_view name, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    throw base::Error(
        base::vbErr::InvalidCall, "Settings",
        "Invalid procedure call or argument: the setting " + std::string(name) + " cannot hold a line break");
  }
  Update([&](RegDocument& doc) {
    doc.SetValue(key, RegValue{std::string(name), ValueType::Text, std::string(value), 0});
  });
}

void Store::SetNumber(std::string_view key, std::string_view name, uint32_t value) {
  Update([&](RegDocument& doc) { doc.SetValue(key, RegValue{std::string(name), ValueType::Number, {}, value}); });
}

bool Store::DeleteValue(std::string_view key, std::string_view name) {
  bool removed = false;
  Update([&](RegDocument& doc) { removed = doc.RemoveValue(key, name); });
  return removed;
}

bool Store::DeleteKey(std::string_view key) {
  bool removed = false;
  Update([&](RegDocument& doc) { removed = doc.RemoveKey(key); });
  return removed;
}

}  // namespace registry
