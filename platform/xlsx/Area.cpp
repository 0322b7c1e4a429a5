/*
 * Converts between A1 text and rectangles numbered from 1 with both bounds included. Parsing
 * splits the text at the colon, reads each side as a corner in which 0 marks a missing row or
 * column, and then orders the corners and widens a missing part to the sheet's full extent.
 * Writing goes the other way and shortens full-width or full-height areas to row or column form.
 * Nothing here keeps state between calls.
 */
#include "platform/xlsx/Area.h"

#include <algorithm>

#include "platform/xlsx/Limits.h"

namespace xlsx {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One corner: [$]letters[$]digits, or only letters (a column) or only digits (a row).
struct Corner {
  int32_t row = 0;     // 0: not given
  int32_t column = 0;  // 0: not given
};

std::optional<Corner> ParseCorner(std::string_view text) {
  Corner corner;
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  const size_t lettersStart = i;
  while (i < text.size() && IsLetter(text[i])) ++i;
  if (i > lettersStart) {
    corner.column = ColumnNumber(text.substr(lettersStart, i - lettersStart));
    if (corner.column == 0) return std::nullopt;
  }
  if (i < text.size() && text[i] == '$') {
    if (corner.column == 0 && lettersStart != i) return std::nullopt;
    ++i;
  }
  const size_t digitsStart = i;
  int64_t row = 0;
  while (i < text.size() && IsDigit(text[i])) {
    row = row * 10 + (text[i] - '0');
    // Checked at each digit, so a long run of digits stops here before it can overflow the 64-bit
    // row.
    if (row > kMaxRows) return std::nullopt;
    ++i;
  }
  // Anything left over fails the corner, including the second colon of "A1:B2:C3".
  if (i != text.size()) return std::nullopt;
  if (i > digitsStart) {
    if (row < 1) return std::nullopt;
    corner.row = static_cast<int32_t>(row);
  }
  if (corner.row == 0 && corner.column == 0) return std::nullopt;
  return corner;
}

}  // namespace

std::string ColumnName(int32_t column) {
  std::string name;
  while (column > 0) {
    // There is no zero digit, so 1 is taken off before each division: 28 gives rest 1 (B) and
    // leaves 1, which gives A, hence "AB".
    const int32_t rest = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + rest));
    column = (column - 1) / 26;
  }
  return name;
}

int32_t ColumnNumber(std::string_view letters) {
  // Three letters reach at most 18278, so the sum below cannot overflow.
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t column = 0;
  for (char c : letters) {
    if (!IsLetter(c)) return 0;
    // Setting bit 0x20 folds capitals to small letters; "AB" gives 1 * 26 + 2 = 28.
    column = column * 26 + ((c | 0x20) - 'a' + 1);
  }
  return column <= kMaxColumns ? column : 0;
}

std::string CellName(int32_t row, int32_t column, bool absolute) {
  if (absolute) return "$" + ColumnName(column) + "$" + std::to_string(row);
  return ColumnName(column) + std::to_string(row);
}

std::optional<Area> Area::Parse(std::string_view text) {
  const size_t colon = text.find(':');
  // Without a colon the position is npos, and substr then takes the whole text.
  const auto first = ParseCorner(text.substr(0, colon));
  if (!first) return std::nullopt;
  Corner second = *first;
  if (colon != std::string_view::npos) {
    const auto parsed = ParseCorner(text.substr(colon + 1));
    if (!parsed) return std::nullopt;
    second = *parsed;
  }
  // Both corners must be of the same kind: cells, whole columns or whole rows.
  const bool firstCell = first->row && first->column;
  const bool secondCell = second.row && second.column;
  // The second test rejects mixtures such as "B:3", where neither side is a cell. After it, a part
  // missing in the first corner is missing in both.
  if (firstCell != secondCell || (!first->row) != (!second.row)) return std::nullopt;
  if (colon == std::string_view::npos && !firstCell) return std::nullopt;  // "B" or "2" alone
  Area area;
  if (first->column == 0) {
    area.left = 1;
    area.right = kMaxColumns;
  } else {
    area.left = std::min(first->column, second.column);
    area.right = std::max(first->column, second.column);
  }
  if (first->row == 0) {
    area.top = 1;
    area.bottom = kMaxRows;
  } else {
    area.top = std::min(first->row, second.row);
    area.bottom = std::max(first->row, second.row);
  }
  return area;
}

std::optional<Area> Area::Intersect(const Area& other) const {
  Area out{std::max(top, other.top), std::max(left, other.left), std::min(bottom, other.bottom),
           std::min(right, other.right)};
  // Bounds are inclusive, so areas sharing only an edge or corner still intersect: B2:C5 and C5:D9
  // give C5.
  if (out.top > out.bottom || out.left > out.right) return std::nullopt;
  return out;
}

std::string Area::ToString(bool absolute) const {
  const std::string d = absolute ? "$" : "";
  // The whole sheet is excluded from both short forms and is written as two corner cells.
  if (left == 1 && right == kMaxColumns && !(top == 1 && bottom == kMaxRows)) {
    return d + std::to_string(top) + ":" + d + std::to_string(bottom);
  }
  if (top == 1 && bottom == kMaxRows && !(left == 1 && right == kMaxColumns)) {
    return d + ColumnName(left) + ":" + d + ColumnName(right);
  }
  if (IsCell()) return CellName(top, left, absolute);
  return CellName(top, left, absolute) + ":" + CellName(bottom, right, absolute);
}

}  // namespace xlsx
