#pragma once
// The zip package of a workbook: reading its entries within the limits, and writing a new one
// into memory. libzip stays inside the source.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/xlsx/Limits.h"

struct zip;
struct zip_source;

namespace xlsx {

class ZipArchive {
 public:
  struct Entry {
    std::string name;  // empty for a folder entry
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    bool stored = false;    // kept without compression
    bool deflated = false;  // compressed with deflate, the method a package writer may copy as it is
  };

  // Opens a package file for reading. Fails with "File not found" (53) when there is no file,
  // and with error 1004 naming the file for anything that is not a sound zip package, or for
  // entries whose declared sizes break the limits.
  ZipArchive(const std::filesystem::path& file, const Limits& limits);
  // The same for a package held in memory, which must outlive the archive; name is for messages.
  ZipArchive(std::string_view bytes, std::string name, const Limits& limits);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  const std::vector<Entry>& Entries() const { return m_aEntries; }
  // Index of the entry of that name (exact), or -1.
  int64_t Find(std::string_view name) const;
  // The inflated bytes of an entry; fails naming the file and the part when the data is damaged
  // or inflates past its declared size.
  std::string Read(size_t index) const;
  // The bytes of a deflated entry as the file holds them, still compressed; fails naming the
  // file and the part when they cannot be read in full.
  std::string ReadDeflated(size_t index) const;

 private:
  void Open(zip_source* source, int flags, const Limits& limits);
  void ReadDirectory(const Limits& limits);

  std::string m_sFile;
  zip* m_pZip = nullptr;
  std::vector<Entry> m_aEntries;
  std::unordered_map<std::string, size_t> m_index;
};

class ZipWriter {
 public:
  // Starts a new package in memory. Fails naming `name` (for messages) when libzip cannot.
  explicit ZipWriter(std::string name);
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  // Discards a package that was not finished.
  ~ZipWriter();

  // Adds a part. The bytes are not copied: they must stay as they are until Finish.
  void Add(std::string_view name, std::string_view data, bool stored = false);
  // Adds a part from its deflated bytes, copied into the package as they are, with the size
  // and checksum of the bytes they inflate to. The bytes must stay as they are until Finish.
  void AddDeflated(std::string_view name, std::string_view deflated, uint64_t size, uint32_t crc);
  // A part composed a piece at a time: appends the next piece, at least `want` bytes (fewer
  // only where the part ends), and returns false, with nothing appended, once it has ended.
  using Composer = std::function<bool(std::string& out, size_t want)>;
  // Adds a part that is composed while it is compressed, so that its whole text is never held:
  // `start` gives a composer from the part's beginning, once to measure the part and once to
  // write it. What a composer throws makes Finish fail naming the part.
  void AddComposed(std::string_view name, std::function<Composer()> start);

  // Compresses everything and returns the package's bytes; fails naming the package.
  std::string Finish();

  // For tests: the next writers fail when they add their n-th part (1-based); 0 turns it off.
  static void FailAtPart(int n);

 private:
  void AddSource(std::string_view name, zip_source* source, bool keepCompression, bool stored);

  std::string m_sName;
  zip_source* m_pSource = nullptr;
  zip* m_pZip = nullptr;
  int m_nParts = 0;
  std::pair<std::string, std::string> m_failure;  // the part a composer failed, and why
};

}  // namespace xlsx
