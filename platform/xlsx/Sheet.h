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
#include "platform/xlsx/CellPlace.h"

namespace xlsx {

class SharedStrings;
class XmlReader;
struct CellInput;
struct CellValue;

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
  // The same, starting from where the last search with this place ended, and leaving the place
  // where this one ended (also when it found nothing).
  const Cell* Find(int32_t row, int32_t column, CellPlace& place) const;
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
  // Whether the part must be written anew: the sheet is new, a cell was touched or the sheet
  // became or ceased to be the selected tab since it was read or last saved.
  bool Changed() const { return m_bChanged || selected != m_bSavedSelected; }
  // Whether every text cell keeps its pool index under stringMap, so that the part as it was
  // read still names the right texts.
  bool KeepsStringIndexes(const std::vector<uint32_t>& stringMap) const;
  // Whether the book as read has this sheet as its active tab: what a save keeps unless the
  // active tab moves.
  void SelectedAsRead(bool isSelected);
  // After a save: the cells' texts are renumbered as the saved pool numbers them, and the part
  // as saved is the sheet's state.
  void Saved(const std::vector<uint32_t>& stringMap);

  // Reads a worksheet part; the strings go into the pool. Fails with error 1004 naming the
  // place and the cell for anything malformed or outside the sheet's limits.
  void Load(std::string_view xml, const std::string& place, SharedStrings& strings);
  // Marks the pool's texts that this sheet uses.
  void MarkStrings(std::vector<bool>& used) const;
  // The worksheet part; string indexes go through stringMap.
  std::string Save(const std::vector<uint32_t>& stringMap) const;

  // Composes the worksheet part a piece at a time, as Save does at once, so that a writer
  // compressing it as it comes never holds its whole text. The sheet and the map must stay
  // as they are while it composes.
  class PartComposer {
   public:
    PartComposer(const Sheet& sheet, const std::vector<uint32_t>& stringMap);
    // Appends the next piece: at least `want` bytes (whole rows), fewer only where the part
    // ends. False, with nothing appended, once it has ended.
    bool Next(std::string& out, size_t want);

   private:
    enum class Stage { Prefix, Rows, Done };
    const Sheet& m_sheet;
    const std::vector<uint32_t>& m_stringMap;
    Stage m_stage = Stage::Prefix;
    size_t m_row = 0;
    std::vector<std::string> m_columnNames;
  };

 private:
  std::pair<size_t, bool> FindSheetData(XmlReader& reader, size_t& suffixBegin);
  void LoadRow(XmlReader& reader, int32_t& rowIndex, SharedStrings& strings, size_t stringCount);
  void StoreCell(int32_t rowIndex, CellInput& in, const CellValue& value, const std::string& text,
                 const SharedStrings& strings);
  void SavePrefix(std::string& out) const;
  void SaveRow(std::string& out, const Row& r, const std::vector<uint32_t>& stringMap,
               std::vector<std::string>& columnNames) const;
  void SaveValue(std::string& out, const Cell& c, const std::vector<uint32_t>& stringMap) const;
  void SaveFormula(std::string& out, const Formula& f) const;
  static void MakeRoom(std::vector<Cell>& cells);
  Row& RowAt(int32_t row);
  Row* FindRow(int32_t row);
  void DropFormula(Cell& cell);

  std::vector<Row> m_aRows;
  std::vector<Formula> m_aFormulas;
  std::vector<std::string> m_aRowAttributes;
  std::string m_sPrefix;  // the part up to <sheetData>
  std::string m_sSuffix;  // the part after </sheetData>
  bool m_bDroppedFormulas = false;
  bool m_bChanged = true;         // until read from a part
  bool m_bSavedSelected = false;  // whether the sheet was the active tab as read or last saved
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
