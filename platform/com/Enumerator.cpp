/*
 * Walks the snapshot with m_next as the position, which stays put at the end, so further calls
 * keep returning false until Reset.
 */
#include "platform/com/Enumerator.h"

namespace com {

bool Enumerator::Next(Variant& item) {
  if (m_next >= m_aItems.size()) {
    item = Variant();
    return false;
  }
  item = m_aItems[m_next++];
  return true;
}

const MemberTable& Enumerator::Members() const {
  // Built on the first call and shared by all enumerators.
  static const auto table =
      DispatchTable<Enumerator>()
          // Next(item): the item comes back through the argument.
          .Method("Next", [](Enumerator& e, Args a) { return Variant(e.Next(Arg(a, 0, "item"))); })
          .Method("Reset", &Enumerator::Reset);
  return table;
}

}  // namespace com
