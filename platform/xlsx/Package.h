#pragma once
// The parts of a package in their order, each with its bytes as the file holds them, found by
// name in constant time.

#include <cstddef>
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
    std::string data;
    bool stored = false;  // kept without compression
  };

  // Every part of a zip package (its folder entries left out). Fails with error 1004 naming the
  // file and the part for a part the package holds twice, or that cannot be read.
  static Package Read(const ZipArchive& zip, const std::string& file);

  const std::vector<Part>& Parts() const { return m_aParts; }
  // The part of that name, or nullptr.
  Part* Find(std::string_view name);
  const Part* Find(std::string_view name) const;
  // Adds a part at the end, or replaces the bytes of the part of that name where it stands.
  Part& Put(std::string name, std::string data, bool stored = false);
  void Remove(std::string_view name);

 private:
  std::vector<Part> m_aParts;
  std::unordered_map<std::string, size_t> m_index;
};

}  // namespace xlsx
