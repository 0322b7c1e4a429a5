/*
 * Ties defined names to rectangles of one worksheet and writes, formats and clears its cells. A
 * lookup by name is answered from a cache that lives as long as the workbook's names revision
 * stands still; otherwise the name is resolved afresh. A name that yields no range on this sheet
 * counts as not placed, and a separate query words the reason. Adding and deleting work on the
 * sheet's own names or the workbook's.
 */
#include "components/rangekit/SheetAccess.h"

#include <strings.h>

#include "platform/com/Error.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace rangekit {
namespace {

constexpr const char* kIsoDateFormat = "yyyy-mm-dd";

// The text format "@" counts as general too, as does a format that gives no string.
bool IsGeneral(const com::Variant& format) {
  const auto text = format.IfString();
  return text == nullptr || text->empty() || *text == "General" || *text == "@";
}

}  // namespace

std::string SheetAccess::SheetName() const { return m_sheet->Name(); }

std::optional<xlsx::Area> SheetAccess::FindName(const std::string& name) const {
  const uint64_t revision = NamesRevision();
  // The whole cache goes at once, since a change of names or sheets can move any entry.
  if (revision != m_nResolvedAt) {
    m_resolved.clear();
    m_nResolvedAt = revision;
  }
  if (auto it = m_resolved.find(name); it != m_resolved.end()) return it->second;
  auto area = ResolveName(name);
  // Misses are kept as well, so an unplaced name is not resolved again for every row.
  m_resolved.emplace(name, area);
  return area;
}

std::optional<xlsx::Area> SheetAccess::ResolveName(const std::string& name) const {
  const auto found = m_sheet->FindName(name);
  if (!found) return std::nullopt;
  std::shared_ptr<excel::Range> range;
  try {
    range = found->RefersToRange();
  } catch (const com::Error&) {
    return std::nullopt;  // a name holding a formula or a broken reference places no range
  }
  if (!range || range->Worksheet() != m_sheet) return std::nullopt;
  return range->Area();
}

std::string SheetAccess::WhyUnusable(const std::string& name) const {
  const auto found = m_sheet->FindName(name);
  if (!found) return {};
  const std::string& formula = found->Formula();
  // Tested before resolving, so that a broken reference gets its own reason instead of one from
  // the catch below.
  if (formula.find("#REF!") != std::string::npos) return "it refers to #REF! (its cells were deleted)";
  std::shared_ptr<excel::Range> range;
  try {
    range = found->RefersToRange();
  } catch (const com::Error&) {
    if (formula.find(',') != std::string::npos) return "it has more than one area";
    return "it holds a formula, not a reference to cells";
  }
  if (!range) return "it refers to no cells";
  if (range->Worksheet() != m_sheet) return "it refers to sheet " + range->Worksheet()->Name() + ", not this one";
  return {};
}

void SheetAccess::AddName(const std::string& name, const xlsx::Area& area, bool sheetScope) {
  // The target is bound to this sheet in both scopes, so a workbook name added here also passes
  // the sheet test in ResolveName.
  const excel::Range target(m_sheet, area);
  if (sheetScope) {
    m_sheet->Names()->Add(name, target);
  } else {
    m_sheet->Book()->Names()->Add(name, target);
  }
}

bool SheetAccess::DeleteName(const std::string& name) {
  bool deleted = false;
  if (auto own = m_sheet->Names()->Find(name)) {
    own->Delete();
    deleted = true;
  }
  for (const auto& candidate : m_sheet->Book()->Names()->All()) {
    // Only live workbook-scope names are considered, compared without regard to case; a name that
    // resolves to another sheet or to no range stays.
    if (candidate->Deleted() || candidate->Scope() || ::strcasecmp(candidate->ShortName().c_str(), name.c_str()) != 0)
      continue;
    std::shared_ptr<excel::Range> range;
    try {
      range = candidate->RefersToRange();
    } catch (const com::Error&) {
      continue;
    }
    if (range && range->Worksheet() == m_sheet) {
      candidate->Delete();
      deleted = true;
    }
  }
  return deleted;
}

void SheetAccess::Value(int32_t row, int32_t column, const com::Variant& value) {
  m_sheet->Cells(row, column)->Value(value);
}

void SheetAccess::DateFormat(int32_t row, int32_t column) {
  auto cell = m_sheet->Cells(row, column);
  // A format already chosen, such as "dd.mm.yyyy", is kept.
  if (IsGeneral(cell->NumberFormat())) cell->NumberFormat(kIsoDateFormat);
}

void SheetAccess::Clear(const xlsx::Area& area) { excel::Range(m_sheet, area).ClearContents(); }

std::shared_ptr<excel::Range> SheetAccess::RangeOf(const xlsx::Area& area) const {
  return std::make_shared<excel::Range>(m_sheet, area);
}

std::optional<std::pair<int32_t, int32_t>> SheetAccess::Position(const excel::Range& cell) const {
  // A cell of another sheet gives nothing, so its row and column cannot pass for a place on this
  // one.
  if (cell.Worksheet() != m_sheet) return std::nullopt;
  return std::make_pair(cell.Row(), cell.Column());
}

}  // namespace rangekit
