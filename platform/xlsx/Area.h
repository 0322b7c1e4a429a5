#pragma once
// A rectangle of cells in A1 notation ("B2", "$B$2:$C$101", "B:B", "2:3"), rows and columns
// from 1, bounds included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xlsx {

// "A" for 1, "XFD" for 16384.
std::string ColumnName(int32_t column);
// The column of a name of letters, or 0 when it is not one or lies beyond the sheet.
int32_t ColumnNumber(std::string_view letters);
// "B2" for row 2, column 2 (with $ signs when absolute).
std::string CellName(int32_t row, int32_t column, bool absolute = false);

struct Area {
  int32_t top = 1;
  int32_t left = 1;
  int32_t bottom = 1;
  int32_t right = 1;

  // An area in A1 notation, $ signs allowed; nothing when the text is not one or reaches
  // beyond the sheet's limits. Corners may come in either order ("C5:B2").
  static std::optional<Area> Parse(std::string_view text);
  static Area Cell(int32_t row, int32_t column) { return Area{row, column, row, column}; }

  int32_t Rows() const { return bottom - top + 1; }
  int32_t Columns() const { return right - left + 1; }
  int64_t Count() const { return static_cast<int64_t>(Rows()) * Columns(); }
  bool IsCell() const { return top == bottom && left == right; }
  bool Contains(int32_t row, int32_t column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool Contains(const Area& other) const {
    return other.top >= top && other.bottom <= bottom && other.left >= left && other.right <= right;
  }
  std::optional<Area> Intersect(const Area& other) const;
  // "$B$2:$C$5", "$B$2" for one cell, "$B:$B" and "$2:$3" for whole columns and rows.
  std::string ToString(bool absolute = true) const;

  bool operator==(const Area&) const = default;
};

}  // namespace xlsx
