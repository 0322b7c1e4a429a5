/*
 * Reads cells of one named range while reusing the place found before. Each read takes the list's
 * current sheet, lets Area decide whether to call Resolve, and passes the rest to the static reads
 * of RangeList.
 */
#include "components/rangekit/RangeColumn.h"

#include "components/rangekit/RangeList.h"
#include "components/rangekit/SheetAccess.h"

namespace rangekit {

// The three members belong together: Area compares the sheet and revision to judge m_area. A name
// that is not placed is remembered too, as an empty m_area, until either of them changes.
void RangeColumn::Resolve(const SheetAccess& sheet) {
  m_area = sheet.FindName(m_sName);
  m_resolvedSheet = sheet.Sheet();
  m_nResolvedAt = sheet.NamesRevision();
}

bool RangeColumn::GetText(std::string& value, int32_t lRow) {
  value.clear();  // also when the list has no sheet, as a read by name
  const SheetAccess& sheet = m_list.Sheet();
  return RangeList::ReadText(sheet, Area(sheet), m_sName, lRow, value, &m_place);
}

bool RangeColumn::GetNumber(double& value, int32_t lRow) {
  value = 0;
  const SheetAccess& sheet = m_list.Sheet();
  return RangeList::ReadNumber(sheet, Area(sheet), m_sName, lRow, value, &m_place);
}

bool RangeColumn::GetDate(com::Date& value, int32_t lRow) {
  value = com::Date();
  const SheetAccess& sheet = m_list.Sheet();
  return RangeList::ReadDate(sheet, Area(sheet), m_sName, lRow, value, &m_place);
}

}  // namespace rangekit
