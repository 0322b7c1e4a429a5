#pragma once
// A settings home of its own for one test: a fresh temporary folder, made the process's settings
// home while the object lives and removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/Store.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pricesheet-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

class TempHome {
 public:
  TempHome() { registry::Store::SetHome(m_dir.Path()); }
  const std::filesystem::path& Path() const { return m_dir.Path(); }
  registry::Store& Store() const { return registry::Store::Current(); }

 private:
  TempDir m_dir;
};

}  // namespace testsupport
