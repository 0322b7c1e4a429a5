#pragma once
// What the range list needs of its worksheet, in one place: the defined names visible from the
// sheet, and the cells by row and column.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/com/Variant.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Area.h"
#include "platform/xlsx/CellPlace.h"

namespace excel {
class Range;
}  // namespace excel

namespace rangekit {

class SheetAccess {
 public:
  explicit SheetAccess(std::shared_ptr<excel::Worksheet> sheet) : m_sheet(std::move(sheet)) {}

  const std::shared_ptr<excel::Worksheet>& Sheet() const { return m_sheet; }
  std::string SheetName() const;
  // Counts the changes of the workbook's names and sheets, which move what a name refers to.
  uint64_t NamesRevision() const { return m_sheet->OpenBook().NamesRevision(); }

  // The area of the name as seen from the sheet (its own names first, then the workbook's),
  // when the name refers to a rectangle of this sheet. Resolved once and kept until the
  // workbook's names or sheets change, since a list reads the same few names for every row.
  std::optional<xlsx::Area> FindName(const std::string& name) const;
  // Why a name the sheet shows cannot be taken as a range of this sheet (a broken reference,
  // more than one area, another sheet, a formula); empty when it can, or when there is none.
  std::string WhyUnusable(const std::string& name) const;
  // Makes the name refer to the area, in the sheet's scope or the workbook's, replacing what
  // the name referred to before.
  void AddName(const std::string& name, const xlsx::Area& area, bool sheetScope);
  // Deletes the name in the sheet's scope, and a workbook name that refers to this sheet;
  // returns whether there was one.
  bool DeleteName(const std::string& name);

  com::Variant Value(int32_t row, int32_t column) const { return m_sheet->CellValue(row, column); }
  // What the cell holds; with a place, as a reader going down a column finds it (see
  // xlsx::CellPlace).
  excel::CellContent Content(int32_t row, int32_t column, xlsx::CellPlace* place) const {
    return place != nullptr ? m_sheet->Content(row, column, *place) : m_sheet->Content(row, column);
  }
  void Value(int32_t row, int32_t column, const com::Variant& value);
  // Gives the cell a date number format.
  void DateFormat(int32_t row, int32_t column);
  void Clear(const xlsx::Area& area);
  std::shared_ptr<excel::Range> RangeOf(const xlsx::Area& area) const;
  // Row and column of the first cell of a range, when it lies on this sheet.
  std::optional<std::pair<int32_t, int32_t>> Position(const excel::Range& cell) const;

 private:
  std::optional<xlsx::Area> ResolveName(const std::string& name) const;

  std::shared_ptr<excel::Worksheet> m_sheet;
  // Names as spelt by the caller, resolved at the workbook's names revision m_nResolvedAt.
  mutable std::unordered_map<std::string, std::optional<xlsx::Area>> m_resolved;
  mutable uint64_t m_nResolvedAt = 0;
};

}  // namespace rangekit
