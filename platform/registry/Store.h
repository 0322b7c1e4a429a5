#pragma once
// The settings store: keys and values (text, 32-bit numbers) in one .reg text file under the
// settings home. It holds the class registrations, the add-in registration, the engine's
// settings and the installation's ERP connection settings.
//
// Every read sees the file as it is now (it is read again when it changed); every write reads
// the file afresh under a lock, changes it and replaces it atomically (temporary file, then
// rename), readable by its owner only, keeping the file's comments. A damaged file is reported
// with its line number and is never overwritten; a read-only one is never replaced. Only a
// regular file of a sane size is read (UTF-8, or UTF-16 as registry editors export it).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegDocument.h"

namespace registry {

class Store {
 public:
  explicit Store(std::filesystem::path file);

  // The store of the settings home of this process.
  static Store& Current();
  // The settings home: the folder given to SetHome, else $PRICESHEET_HOME, else
  // $XDG_CONFIG_HOME/pricesheet, else ~/.config/pricesheet.
  static std::filesystem::path Home();
  static void SetHome(std::filesystem::path home);

  const std::filesystem::path& File() const { return m_file; }

  std::optional<std::string> GetText(std::string_view key, std::string_view name) const;
  std::optional<uint32_t> GetNumber(std::string_view key, std::string_view name) const;
  bool KeyExists(std::string_view key) const;
  std::vector<std::string> SubKeys(std::string_view key) const;
  std::vector<RegValue> Values(std::string_view key) const;

  void SetText(std::string_view key, std::string_view name, std::string_view value);
  void SetNumber(std::string_view key, std::string_view name, uint32_t value);
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);
  // Several changes written at once.
  void Update(const std::function<void(RegDocument&)>& change);

  // Values for this process only: every store's reads see them before the file's values, and
  // no write ever stores them. For a setting that must not outlive the run, such as a connection
  // given on the command line with its password.
  static void SetTransientText(std::string_view key, std::string_view name, std::string_view value);
  static void ClearTransient();

  // The largest settings file that is read.
  static constexpr uintmax_t kMaxFileSize = 16777216;  // 16 MiB

 private:
  // The file's settings.
  const RegDocument& Document() const;
  // The file's settings with the transient values over them.
  const RegDocument& View() const;

  std::filesystem::path m_file;
  mutable RegDocument m_cache;
  mutable std::optional<int64_t> m_cacheTime;  // nanoseconds
  mutable uintmax_t m_cacheSize = 0;
  mutable bool m_cacheLoaded = false;
  mutable RegDocument m_view;
  mutable uint64_t m_viewGeneration = 0;  // of the transient values; 0: not made
  mutable uint64_t m_viewLoads = 0;       // of the file; the view is made again after each load
  mutable uint64_t m_loads = 0;
};

}  // namespace registry
