#pragma once
// A rectangle of cells on one sheet. Value is a Variant for one cell and a 1-based array (rows
// by columns) for several; a number whose cell has a date format comes back as a Date. Text is
// what the cell shows under its number format.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/excel/CellContent.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Area.h"
#include "platform/xlsx/Sheet.h"

namespace excel {

class Range : public com::Dispatch {
 public:
  // What Count and Item count: cells, rows (Rows) or columns (Columns).
  enum class Unit { Cells, Rows, Columns };

  Range(std::shared_ptr<excel::Worksheet> sheet, const xlsx::Area& area, Unit unit = Unit::Cells)
      : m_sheet(std::move(sheet)), m_area(area), m_eUnit(unit) {}
  std::string_view TypeName() const override { return "Range"; }

  std::shared_ptr<excel::Worksheet> Worksheet() const { return m_sheet; }
  const xlsx::Area& Area() const { return m_area; }

  // The value of one cell (Empty for none), or a SafeArray 1..rows by 1..columns. Larger than
  // 16 million cells fails with "Out of memory" (7).
  com::Variant Value() const;
  // Calls fn(row, column, value) for each cell of the range that holds a value, row by row,
  // with row and column counted from the top left cell (1, 1): the empty cells of a long
  // column cost nothing and no array of them is made.
  void ForEachValue(const std::function<void(int32_t, int32_t, const com::Variant&)>& fn) const;
  // The same walk over what the cells hold, without a Variant or a call through a
  // std::function for each: fn(row, column, const CellContent&).
  template <class Fn>
  void ForEachContent(Fn&& fn) const;
  // Sets every cell: a scalar to each cell, an array cell by cell from its first element (cells
  // beyond the array get #N/A). Text stays text (it is never read as a number or formula); a
  // Date gets the short date format unless the cell shows a date already; Empty, Null and ""
  // empty the cell. A text longer than 32767 characters or an object fails (error 1004 / 13).
  void Value(const com::Variant& value);
  // What the first cell shows; for several cells Null unless all show the same.
  com::Variant Text() const;
  // The formula of the first cell with "=", or its value as text when it has none.
  std::string Formula() const;
  // A text starting with "=" becomes a formula (calculated when a spreadsheet opens the file);
  // anything else is set as Value.
  void Formula(const com::Variant& value);
  // The number format code of the cells; Null when they differ.
  com::Variant NumberFormat() const;
  void NumberFormat(std::string_view code);
  // Empties values and formulas; formats stay.
  void ClearContents();

  std::shared_ptr<Range> Rows() const;
  std::shared_ptr<Range> Columns() const;
  std::shared_ptr<Range> Cells() const;
  // Cells, rows or columns as the range counts them.
  int64_t Count() const;
  // The i-th unit from 1 (cells row by row); beyond the end it continues down the column as
  // the platform does. Below 1 fails with error 1004.
  std::shared_ptr<Range> Item(int64_t index) const;
  // The cell at row and column relative to the top left cell (1, 1); may lie outside.
  std::shared_ptr<Range> Item(int32_t row, int32_t column) const;
  std::shared_ptr<Range> Cells(int32_t row, int32_t column) const { return Item(row, column); }
  std::shared_ptr<Range> EntireRow() const;
  std::shared_ptr<Range> EntireColumn() const;
  std::shared_ptr<Range> Offset(int32_t rows, int32_t columns) const;
  std::shared_ptr<Range> Resize(int32_t rows, int32_t columns) const;

  // Makes this the selection of its sheet (activating the sheet); the active cell becomes the
  // top left cell.
  void Select();
  // "$B$2:$B$101" (with the workbook and sheet when external).
  std::string Address(bool rowAbsolute = true, bool columnAbsolute = true, bool external = false) const;
  int32_t Row() const { return m_area.top; }
  int32_t Column() const { return m_area.left; }

  // Whether other lies on the same sheet and wholly inside this range.
  bool Contains(const Range& other) const;
  bool SameSheet(const Range& other) const { return m_sheet == other.m_sheet; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  com::Variant CellValue(int32_t row, int32_t column) const;
  std::string CellText(int32_t row, int32_t column) const;
  void SetCell(int32_t row, int32_t column, const com::Variant& value);
  std::shared_ptr<Range> Make(const xlsx::Area& area, Unit unit = Unit::Cells) const;

  std::shared_ptr<excel::Worksheet> m_sheet;
  xlsx::Area m_area;
  Unit m_eUnit;
};

template <class Fn>
void Range::ForEachContent(Fn&& fn) const {
  const excel::Worksheet& sheet = *m_sheet;
  sheet.Data().ForEachIn(m_area, [&](int32_t row, const xlsx::Cell& cell) {
    const CellContent content = sheet.ContentOf(cell);
    if (content.kind != CellContent::Kind::Empty) fn(row - m_area.top + 1, cell.column - m_area.left + 1, content);
  });
}

}  // namespace excel
