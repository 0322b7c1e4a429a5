#pragma once
// The workbook's pool of cell texts. Cells hold an index into it; saving writes only the texts
// still in use. A text with formatting runs keeps its runs as long as no cell changes it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xlsx {

class SharedStrings {
 public:
  SharedStrings();
  ~SharedStrings();

  // Reads a sharedStrings part; place names file and part in errors.
  void Load(std::string_view xml, const std::string& place);

  size_t Count() const { return m_aTexts.size(); }
  const std::string& Text(uint32_t index) const { return m_aTexts[index]; }
  // The index of a text, adding it when it is new.
  uint32_t Intern(std::string_view text);
  // Adds a text without looking for an equal one (loading inline strings).
  uint32_t Append(std::string text);

  // Writes the part with the texts whose used flag is set; newIndex receives, for every old
  // index, its index in the written part.
  std::string Save(const std::vector<bool>& used, std::vector<uint32_t>& newIndex) const;
  // After such a save: keeps only the texts written, numbered as the part numbers them.
  void Saved(const std::vector<bool>& used, const std::vector<uint32_t>& newIndex);

 private:
  std::deque<std::string> m_aTexts;                        // a deque: the index's views stay valid as it grows
  std::unordered_map<uint32_t, std::string> m_rich;        // index -> inner XML of a formatted <si>
  std::unordered_map<std::string_view, uint32_t> m_index;  // built on first Intern
  bool m_bIndexed = false;
};

}  // namespace xlsx
