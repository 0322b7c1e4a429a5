#include "components/rangekit/RangeAdministrator.h"

#include "components/rangekit/RangeList.h"
#include "platform/com/Error.h"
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
    std::string caption = "Common";
    if (const contracts::RangeGroup* group = groups.Find(d.GroupKey())) {
      caption = group->caption;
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

std::string RangeAdministrator::Finish() { return m_bValidate ? m_list.ValidateWithOwner() : std::string(); }

std::vector<std::optional<std::string>> RangeAdministrator::Snapshot() const {
  std::vector<std::optional<std::string>> snapshot;
  for (size_t i = 0; i < m_list.DefinitionCount(); ++i) {
    std::string address = m_list.PlacedAddress(m_list.Definition(i).RangeName());
    snapshot.push_back(address.empty() ? std::nullopt : std::optional<std::string>(std::move(address)));
  }
  return snapshot;
}

void RangeAdministrator::Restore(const std::vector<std::optional<std::string>>& snapshot) {
  for (size_t i = 0; i < snapshot.size() && i < m_list.DefinitionCount(); ++i) {
    const std::string& name = m_list.Definition(i).RangeName();
    const std::string now = m_list.PlacedAddress(name);
    if (now == snapshot[i].value_or("")) continue;
    if (snapshot[i]) {
      m_list.PlaceRange(name, *snapshot[i]);
    } else {
      m_list.RemoveRange(name);
    }
  }
}

bool RangeAdministrator::Run() {
  const auto snapshot = Snapshot();
  bool finished = false;
  try {
    finished = ui::Current().Administer(*this);
  } catch (...) {
    Restore(snapshot);
    throw;
  }
  if (!finished) Restore(snapshot);
  return finished;
}

}  // namespace rangekit
