#pragma once
// One sheet of a workbook: its cells, row by row, and the XML around them that is kept as it
// was (column widths, views, merged cells, drawings, comments' references, ...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/Area.h"
#include "platform/xlsx/Cell.h"

namespace xlsx {

class SharedStrings;

class Sheet {
 public:
  struct Row {
    int32_t index = 0;                 // from 1
    uint32_t attributes = UINT32_MAX;  // index into the raw row attributes, or none
    std::vector<Cell> cells;           // by column
  };

  Sheet() = default;
  // A new, empty worksheet.
  static Sheet New(std::string name);

  std::string name;
  std::string partName;  // "xl/worksheets/sheet1.xml"
  std::string relId;     // of the workbook's relationship to the part; empty when new
  uint32_t sheetId = 0;
  bool isChart = false;   // a chart sheet: no cells, its part kept as it was
  std::string state;      // "", "hidden" or "veryHidden"
  bool selected = false;  // the workbook's active sheet: its view is written as the selected tab

  // The cell, or nullptr when the sheet holds none there.
  const Cell* Find(int32_t row, int32_t column) const;
  // The cell, created blank when there is none. Row and column must lie within the sheet.
  Cell& Touch(int32_t row, int32_t column);
  // Empties the value (the style stays; a cell without style goes away).
  void ClearValue(int32_t row, int32_t column);
  void SetNumber(int32_t row, int32_t column, double value);
  void SetString(int32_t row, int32_t column, uint32_t stringIndex);
  void SetBoolean(int32_t row, int32_t column, bool value);
  void SetError(int32_t row, int32_t column, int32_t code);
  // A formula without a cached value (it is calculated when a spreadsheet opens the file).
  void SetFormula(int32_t row, int32_t column, std::string text);
  void SetStyle(int32_t row, int32_t column, uint16_t style);
  const Formula& FormulaOf(const Cell& cell) const { return m_aFormulas[cell.index]; }

  const std::vector<Row>& Rows() const { return m_aRows; }
  // The rows that meet rows top..bottom, in order.
  std::pair<std::vector<Row>::const_iterator, std::vector<Row>::const_iterator> RowsBetween(int32_t top,
                                                                                            int32_t bottom) const;
  // Calls fn(row, cell) for every stored cell within the area, row by row.
  template <class Fn>
  void ForEachIn(const Area& area, Fn&& fn) const;
  // The smallest area holding every stored cell, or nothing for an empty sheet.
  std::optional<Area> UsedArea() const;
  size_t CellCount() const;
  // Whether a formula was overwritten since loading (the calculation chain is then stale).
  bool DroppedFormulas() const { return m_bDroppedFormulas; }

  // Reads a worksheet part; the strings go into the pool. Fails with error 1004 naming the
  // place and the cell for anything malformed or outside the sheet's limits.
  void Load(std::string_view xml, const std::string& place, SharedStrings& strings);
  // Marks the pool's texts that this sheet uses.
  void MarkStrings(std::vector<bool>& used) const;
  // The worksheet part; string indexes go through stringMap.
  std::string Save(const std::vector<uint32_t>& stringMap) const;

 private:
  Row& RowAt(int32_t row);
  Row* FindRow(int32_t row);
  void DropFormula(Cell& cell);

  std::vector<Row> m_aRows;
  std::vector<Formula> m_aFormulas;
  std::vector<std::string> m_aRowAttributes;
  std::string m_sPrefix;  // the part up to <sheetData>
  std::string m_sSuffix;  // the part after </sheetData>
  bool m_bDroppedFormulas = false;
};

template <class Fn>
void Sheet::ForEachIn(const Area& area, Fn&& fn) const {
  auto [first, last] = RowsBetween(area.top, area.bottom);
  for (auto row = first; row != last; ++row) {
    for (const Cell& cell : row->cells) {
      if (cell.column < area.left) continue;
      if (cell.column > area.right) break;
      fn(row->index, cell);
    }
  }
}

}  // namespace xlsx
