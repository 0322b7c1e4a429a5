#pragma once
// The enumerator a collection hands out for iterating over its items in order (what a
// For Each over the collection walks): a snapshot of the items taken when it was made, so that
// changing the collection while iterating neither skips nor repeats an item.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace com {

class Enumerator : public Dispatch {
 public:
  explicit Enumerator(std::vector<Variant> items) : m_aItems(std::move(items)) {}
  std::string_view TypeName() const override { return "Enumerator"; }

  // The next item into item and true; false, item Empty, after the last one.
  bool Next(Variant& item);
  // Back before the first item.
  void Reset() { m_next = 0; }

 protected:
  const MemberTable& Members() const override;

 private:
  std::vector<Variant> m_aItems;
  size_t m_next = 0;
};

}  // namespace com
