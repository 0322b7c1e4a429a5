/*
 * Carries out a person's changes to the placement of a list's ranges and undoes them unless the
 * person finishes. Run saves the workbook's names, holds captions back and hands this object to
 * the ui service, which works through the other methods. Place, Remove and Layout first pass
 * RequireChanges and then act on the list at once, so the saved names are what makes a cancel
 * possible.
 */
#include "components/rangekit/RangeAdministrator.h"

#include "components/rangekit/RangeList.h"
#include "platform/com/Error.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/Service.h"

namespace rangekit {

RangeAdministrator::RangeAdministrator(RangeList& list, std::string ownerName, bool bValidate)
    : m_list(list), m_sOwnerName(std::move(ownerName)), m_bValidate(bValidate) {}

std::string RangeAdministrator::Title() const {
  SheetAccess sheet(m_list.Worksheet());
  return "Sheet " + sheet.SheetName();
}

std::vector<ui::RangePlacement> RangeAdministrator::Ranges() const {
  const RangeGroupList& groups = m_list.GroupList();
  std::vector<ui::RangePlacement> ranges;
  ranges.reserve(m_list.DefinitionCount());
  for (size_t i = 0; i < m_list.DefinitionCount(); ++i) {
    const contracts::RangeDefinition& d = m_list.Definition(i);
    // Stays the caption when the definition's group key matches no group.
    std::string caption = "Common";
    if (const contracts::RangeGroup* group = groups.Find(d.GroupKey())) {
      caption = group->caption;
      // One level of parent is shown, as in "Sales / Prices" for a group Prices under Sales. The
      // test for an empty parentKey keeps a top group from being joined to a group whose own key
      // is empty.
      if (const contracts::RangeGroup* parent = groups.Find(group->parentKey); parent && !group->parentKey.empty()) {
        caption = parent->caption + " / " + caption;
      }
    }
    ranges.push_back({caption, d.RangeName(), d.Label(), m_list.PlacedAddress(d.RangeName()), d.IsMandatory()});
  }
  return ranges;
}

void RangeAdministrator::RequireChanges() const {
  if (!m_list.ListSetting4()) {
    throw com::Error(
        com::vbObjectError, "RangeKit.RangeList",
        "The ranges of sheet " + SheetAccess(m_list.Worksheet()).SheetName() + " are open for viewing only");
  }
}

void RangeAdministrator::Place(std::string_view name, std::string_view address) {
  RequireChanges();
  m_list.PlaceRange(std::string(name), std::string(address));
}

void RangeAdministrator::Remove(std::string_view name) {
  RequireChanges();
  if (!m_list.RemoveRange(std::string(name))) {
    throw com::Error(com::vbObjectError, "RangeKit.RangeList", "Range " + std::string(name) + " is not placed");
  }
}

void RangeAdministrator::Layout(int32_t salesLists, int32_t purchaseLists, int32_t rows) {
  RequireChanges();
  m_list.LayoutStandardSheet(salesLists, purchaseLists, rows);
}

std::string RangeAdministrator::Finish() {
  // Kept as a whole error, not just its text, so that FailRefused can throw it later. Each Finish
  // replaces the earlier result, and an empty text means nothing was refused.
  m_refusal = m_bValidate ? m_list.ValidateWithOwner() : std::nullopt;
  return m_refusal ? m_refusal->Description() : std::string();
}

void RangeAdministrator::FailRefused(const std::string& refused) {
  if (m_refusal) throw *m_refusal;  // the validation's own number and source
  ui::RangeAdministration::FailRefused(refused);
}

bool RangeAdministrator::Run() {
  // The names as a whole, not each placement again: putting a name back through the list could
  // fail (a name another program made) or change its scope.
  const auto book = m_list.Worksheet()->Book();
  const excel::Workbook::NamesState before = book->SaveNames();
  bool finished = false;
  // Captions are cell contents, which RestoreNames does not bring back, so they wait until the
  // outcome is known.
  m_list.HoldCaptions();
  try {
    finished = ui::Current().Administer(*this);
  } catch (...) {
    m_list.DropHeldCaptions();
    book->RestoreNames(before);
    throw;
  }
  if (finished) {
    m_list.WriteHeldCaptions();
  } else {
    m_list.DropHeldCaptions();
    book->RestoreNames(before);
  }
  return finished;
}

}  // namespace rangekit
