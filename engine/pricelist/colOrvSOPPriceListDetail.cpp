/*
 * Keeps an ordered collection of detail lines, addressed by position from 1. Add stores a copy, so
 * later changes to the caller's line do not reach the collection, while changes made through the
 * pointer that Add or Item returns do. Item and Remove both turn their index into a vector offset
 * through Position, which holds the only range check.
 */
#include "engine/pricelist/colOrvSOPPriceListDetail.h"

#include <string>

#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Enumerator.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

colOrvSOPPriceListDetail::colOrvSOPPriceListDetail() = default;
colOrvSOPPriceListDetail::~colOrvSOPPriceListDetail() = default;

std::shared_ptr<clsOrvPriceListDetail> colOrvSOPPriceListDetail::Add(const clsOrvPriceListDetail& oDetail) {
  auto item = std::make_shared<clsOrvPriceListDetail>();
  // CopyFrom leaves out the list, mode, line number and connection, so for these the item keeps a
  // new object's values.
  item->CopyFrom(oDetail);
  m_aItems.push_back(item);
  return item;
}

// The key is converted to a number, not looked up as a name. With three items, 1 gives offset 0
// and 3 gives 2, while 0 and 4 raise; an empty collection refuses every index.
size_t colOrvSOPPriceListDetail::Position(const com::Variant& vntIndexKey) const {
  const int32_t index = vntIndexKey.ToLong();
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, std::string(TypeName()),
                     "Subscript out of range: item " + std::to_string(index) + " of " + std::to_string(Count()));
  }
  return static_cast<size_t>(index - 1);
}

std::shared_ptr<clsOrvPriceListDetail> colOrvSOPPriceListDetail::Item(const com::Variant& vntIndexKey) const {
  return m_aItems[Position(vntIndexKey)];
}

// Later items move down one place: after removing item 2, the former item 3 answers to 2.
void colOrvSOPPriceListDetail::Remove(const com::Variant& vntIndexKey) {
  m_aItems.erase(m_aItems.begin() + static_cast<std::ptrdiff_t>(Position(vntIndexKey)));
}

// The enumerator gets its own list of the items, so adding or removing lines during a loop does
// not disturb it.
std::shared_ptr<com::Dispatch> colOrvSOPPriceListDetail::NewEnum() const {
  std::vector<com::Variant> items(m_aItems.begin(), m_aItems.end());
  return std::make_shared<com::Enumerator>(std::move(items));
}

void colOrvSOPPriceListDetail::ClearList() {
  while (Count() > 0) Remove(com::Variant(1));
}

// ---- late binding ---------------------------------------------------------------------------

namespace {

using T = colOrvSOPPriceListDetail;
using com::Args;
using com::Variant;

com::DispatchTable<T> BuildMembers() {
  com::DispatchTable<T> t;
  t.Method("Add",
           [](T& o, Args a) {
             auto detail = com::Arg(a, 0, "oOrvPriceListDetail").As<clsOrvPriceListDetail>();
             // Add takes a reference, so a missing object is refused before it is dereferenced.
             if (!detail) {
               throw com::Error(com::vbErr::ObjectNotSet, "",
                                "Object variable or With block variable not set (oOrvPriceListDetail)");
             }
             return Variant(o.Add(*detail));
           })
      .Get("Item", [](T& o, Args a) { return Variant(o.Item(com::Arg(a, 0, "vntIndexKey"))); })
      .Get("Count", &T::Count)
      .Method("Remove",
              [](T& o, Args a) {
                o.Remove(com::Arg(a, 0, "vntIndexKey"));
                return Variant();
              })
      .Method("NewEnum", [](T& o, Args) { return Variant(o.NewEnum()); })
      .Method("ClearList", &T::ClearList);
  return t;
}

}  // namespace

const com::MemberTable& colOrvSOPPriceListDetail::Members() const {
  // One table, built on first use, serves all instances.
  static const com::DispatchTable<T> table = BuildMembers();
  return table;
}

}  // namespace OrvPriceListEx

// The factory of the creatable class, for the engine's class registration.
COM_EXPORT void OrvPriceListEx_colOrvSOPPriceListDetail_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::colOrvSOPPriceListDetail>();
}
