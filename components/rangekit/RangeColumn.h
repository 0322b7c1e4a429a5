#pragma once
// A range of a range list taken for reading row after row: its place is found once and kept
// while the workbook's names and the list's sheet stay as they were, so a read by row costs only
// the cell's read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "components/rangekit/SheetAccess.h"
#include "engine/contracts/IrColumn.h"
#include "platform/xlsx/Area.h"
#include "platform/xlsx/CellPlace.h"

namespace excel {
class Worksheet;
}  // namespace excel

namespace rangekit {

class RangeList;

class RangeColumn : public contracts::IrColumn {
 public:
  RangeColumn(const RangeList& list, std::string name) : m_list(list), m_sName(std::move(name)) {}

  bool GetText(std::string& value, int32_t lRow) override;
  bool GetNumber(double& value, int32_t lRow) override;
  bool GetDate(com::Date& value, int32_t lRow) override;

 private:
  // Where the range is placed now: found again when the names or the list's sheet changed.
  const std::optional<xlsx::Area>& Area(const SheetAccess& sheet) {
    if (sheet.Sheet() != m_resolvedSheet || sheet.NamesRevision() != m_nResolvedAt) Resolve(sheet);
    return m_area;
  }
  void Resolve(const SheetAccess& sheet);

  const RangeList& m_list;
  std::string m_sName;
  // the sheet and the names revision m_area was found at; no sheet: not found yet
  std::shared_ptr<excel::Worksheet> m_resolvedSheet;
  uint64_t m_nResolvedAt = 0;
  std::optional<xlsx::Area> m_area;
  xlsx::CellPlace m_place;  // where the last read found its cell
};

}  // namespace rangekit
