#pragma once
// The groups of a range list's catalogue: a tree of captions by key, in which the definitions
// are shown (a group with the empty parent key is a top group).

#include <cstddef>
#include <string>

namespace contracts {

struct RangeGroup {
  std::string caption;
  std::string key;
  std::string parentKey;
  bool operator==(const RangeGroup&) const = default;
};

class RangeGroups {
 public:
  virtual ~RangeGroups() = default;
  virtual void ClearGroups() = 0;
  // Adds a group, or replaces caption and parent of the group that has that key.
  virtual void AddGroup(const std::string& caption, const std::string& key, const std::string& parentKey) = 0;
  virtual size_t Count() const = 0;
  // Groups in the order they were added; index from 0 (out of range: error 9 naming it).
  virtual const RangeGroup& Item(size_t index) const = 0;
};

}  // namespace contracts
