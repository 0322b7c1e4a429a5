#pragma once
// The zip package of a workbook: reading its entries within the limits, and writing a new one.
// libzip stays inside the source.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/Limits.h"

struct zip;

namespace xlsx {

class ZipArchive {
 public:
  struct Entry {
    std::string name;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    bool stored = false;  // kept without compression
  };

  // Opens a package for reading. Fails with "File not found" (53) when there is no file, and
  // with error 1004 naming the file for anything that is not a sound zip package, or for entries
  // whose declared sizes break the limits.
  ZipArchive(const std::filesystem::path& file, const Limits& limits);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  const std::vector<Entry>& Entries() const { return m_aEntries; }
  // Index of the entry of that name (exact), or -1.
  int64_t Find(std::string_view name) const;
  // The inflated bytes of an entry; fails naming the file and the part when the data is damaged
  // or inflates past its declared size.
  std::string Read(size_t index) const;

 private:
  std::string m_sFile;
  zip* m_pZip = nullptr;
  std::vector<Entry> m_aEntries;
};

class ZipWriter {
 public:
  // Starts a new package at file (replaced when it exists). Fails naming the file.
  explicit ZipWriter(const std::filesystem::path& file);
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  // Discards a package that was not committed.
  ~ZipWriter();

  // Adds a part; the writer keeps the bytes until Commit.
  void Add(std::string_view name, std::string data, bool stored = false);
  // Compresses and writes everything; fails naming the file.
  void Commit();

  // For tests: the next writers fail when they add their n-th part (1-based); 0 turns it off.
  static void FailAtPart(int n);

 private:
  std::string m_sFile;
  zip* m_pZip = nullptr;
  std::deque<std::string> m_aData;
  int m_nParts = 0;
};

}  // namespace xlsx
