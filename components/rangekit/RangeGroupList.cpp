/*
 * Keeps the groups in a plain list searched from the front, with keys compared without regard to
 * case.
 */
#include "components/rangekit/RangeGroupList.h"

#include <strings.h>

#include "platform/com/Error.h"

namespace rangekit {

void RangeGroupList::AddGroup(const std::string& caption, const std::string& key, const std::string& parentKey) {
  for (auto& group : m_aGroups) {
    if (::strcasecmp(group.key.c_str(), key.c_str()) == 0) {
      // A known key keeps its position and its first spelling; only the caption and parent change.
      group.caption = caption;
      group.parentKey = parentKey;
      return;
    }
  }
  m_aGroups.push_back({caption, key, parentKey});
}

const contracts::RangeGroup& RangeGroupList::Item(size_t index) const {
  if (index >= m_aGroups.size()) {
    throw com::Error(
        com::vbErr::SubscriptOutOfRange, "RangeKit.RangeList",
        "Subscript out of range: group " + std::to_string(index) + " of " + std::to_string(m_aGroups.size()));
  }
  return m_aGroups[index];
}

const contracts::RangeGroup* RangeGroupList::Find(const std::string& key) const {
  for (const auto& group : m_aGroups) {
    // The pointer leads into m_aGroups, so it must not be used after a later AddGroup or
    // ClearGroups.
    if (::strcasecmp(group.key.c_str(), key.c_str()) == 0) return &group;
  }
  return nullptr;
}

}  // namespace rangekit
