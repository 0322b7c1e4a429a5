#pragma once
// The groups of a range list's catalogue, in the order they were added.

#include <string>
#include <vector>

#include "engine/contracts/RangeGroups.h"

namespace rangekit {

class RangeGroupList : public contracts::RangeGroups {
 public:
  void ClearGroups() override { m_aGroups.clear(); }
  void AddGroup(const std::string& caption, const std::string& key, const std::string& parentKey) override;
  size_t Count() const override { return m_aGroups.size(); }
  const contracts::RangeGroup& Item(size_t index) const override;
  // The group of that key (ignoring case), or nullptr.
  const contracts::RangeGroup* Find(const std::string& key) const;

 private:
  std::vector<contracts::RangeGroup> m_aGroups;
};

}  // namespace rangekit
