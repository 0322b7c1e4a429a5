#pragma once
// An ordered collection of copies of detail lines, addressed by position from 1.
//
// Creatable by ProgID ("OrvPriceListEx.colOrvSOPPriceListDetail") and callable by member name;
// NewEnum hands out an enumerator over the items in order.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace OrvPriceListEx {

class clsOrvPriceListDetail;

inline constexpr const char* kSOPPriceListDetailsProgId = "OrvPriceListEx.colOrvSOPPriceListDetail";

class colOrvSOPPriceListDetail : public com::Dispatch {
 public:
  colOrvSOPPriceListDetail();
  ~colOrvSOPPriceListDetail() override;
  std::string_view TypeName() const override { return "colOrvSOPPriceListDetail"; }

  // Appends a new line made as a copy of the given one (CopyFrom) and returns it; later changes
  // to the given line do not reach the copy.
  std::shared_ptr<clsOrvPriceListDetail> Add(const clsOrvPriceListDetail& oOrvPriceListDetail);
  // The item at a position from 1; "Subscript out of range" (9) outside 1 to Count.
  std::shared_ptr<clsOrvPriceListDetail> Item(const com::Variant& vntIndexKey) const;
  int32_t Count() const { return static_cast<int32_t>(m_aItems.size()); }
  // Removes the item at that position; later items move up by one.
  void Remove(const com::Variant& vntIndexKey);
  // An enumerator over the items as they are now.
  std::shared_ptr<com::Dispatch> NewEnum() const;
  void ClearList();

 protected:
  const com::MemberTable& Members() const override;

 private:
  size_t Position(const com::Variant& vntIndexKey) const;

  std::vector<std::shared_ptr<clsOrvPriceListDetail>> m_aItems;
};

}  // namespace OrvPriceListEx
