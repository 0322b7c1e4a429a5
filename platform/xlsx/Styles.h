#pragma once
// The styles part, as far as cells need it: which number format each cell style has, and new
// cell styles that differ from an existing one only in the number format. Everything else in
// the part (fonts, fills, borders, named styles) is kept as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xlsx {

class Styles {
 public:
  Styles();
  ~Styles();
  Styles(const Styles&) = delete;
  Styles& operator=(const Styles&) = delete;

  // Reads a styles part; place names file and part in errors.
  void Load(std::string_view xml, const std::string& place);
  // The styles of a new workbook: one plain cell style.
  void CreateDefault();

  size_t CellStyleCount() const;
  // The number format of a cell style (0, "General", for a style that does not exist).
  int NumberFormatId(uint32_t style) const;
  std::string FormatCode(uint32_t style) const;
  bool IsDateStyle(uint32_t style) const;
  // The cell style that is `style` with the number format `code`, added when there is none.
  // Fails with error 1004 when the workbook already holds the most styles a file may have.
  uint32_t WithFormat(uint32_t style, std::string_view code);

  bool Changed() const;
  std::string Save() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace xlsx
