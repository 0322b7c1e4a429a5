#pragma once
// The parts of a package in their order, each with its bytes, found by name in constant time.
// A deflated part the workbook has read into its model can let its inflated bytes go and keep
// only its bytes as the file held them: all it still needs them for is being written back
// unchanged, which copies them as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xlsx {

class ZipArchive;

class Package {
 public:
  struct Part {
    std::string name;
    std::string data;     // inflated; empty once released
    bool stored = false;  // kept without compression
    // The part as the file holds it, deflated, with the size and checksum of its inflated
    // bytes; empty for a part that was stored, composed or put since.
    std::string deflated;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool released = false;  // only `deflated` holds the bytes
  };

  // Every part of a zip package (its folder entries left out). Fails with error 1004 naming the
  // file and the part for a part the package holds twice, or that cannot be read.
  static Package Read(const ZipArchive& zip, const std::string& file);

  const std::vector<Part>& Parts() const { return m_aParts; }
  // The part of that name, or nullptr.
  Part* Find(std::string_view name);
  const Part* Find(std::string_view name) const;
  // Adds a part at the end, or replaces the bytes of the part of that name where it stands.
  // A put part has only its inflated bytes.
  Part& Put(std::string name, std::string data, bool stored = false);
  // Adds the part at the end, or puts it in the place of the part of its name.
  Part& Put(Part part);
  void Remove(std::string_view name);
  // Lets the inflated bytes of the part go where its deflated bytes are kept; nothing else.
  void Release(std::string_view name);
  // Lets the deflated bytes of the part go: it is written with its inflated bytes, compressed
  // anew. Nothing for a released part.
  void DropDeflated(std::string_view name);

 private:
  std::vector<Part> m_aParts;
  std::unordered_map<std::string, size_t> m_index;
};

}  // namespace xlsx
