#pragma once
// A compact list of detail lines: each line's key (product in 20 characters, customer in 8),
// prices, unit and VAT flag in one row of an 8-column array, read back one line at a time into
// CurrentDetail. Dates are not kept: two lines that differ only in their dates share a key.
//
// Creatable by ProgID ("OrvPriceListEx.clsPriceListDetailList") and callable by member name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace xarray {
class XArrayDB;
}

namespace OrvPriceListEx {

class clsOrvPriceListDetail;

inline constexpr const char* kPriceListDetailListProgId = "OrvPriceListEx.clsPriceListDetailList";

class clsPriceListDetailList : public com::Dispatch {
 public:
  clsPriceListDetailList();
  ~clsPriceListDetailList() override;
  std::string_view TypeName() const override { return "clsPriceListDetailList"; }

  // The line read last (created on first use).
  const std::shared_ptr<clsOrvPriceListDetail>& CurrentDetail();
  // Appends the line's key, price, new price, unit and VAT flag.
  void AddToList(const clsOrvPriceListDetail& oOrvPriceListDetail);
  // No rows, 8 columns.
  void ClearXArray();
  int32_t XArrayRowCount();
  void StartReadXArray() { m_lCurrentRow = -1; }
  // Moves on and fills CurrentDetail from that row through its setters (their limits apply);
  // false, the cursor past the end, when there is none.
  bool ReadNextXArray();
  // Ascending by key; an empty list is left alone.
  void SortByListKey();

  // The array, created on first use with no rows.
  xarray::XArrayDB& XArray();

 protected:
  const com::MemberTable& Members() const override;

 private:
  void CopyFromXArray();
  std::string ListKey(const clsOrvPriceListDetail& oDetail) const;

  std::shared_ptr<xarray::XArrayDB> m_oXArray;
  int32_t m_lCurrentRow = -1;
  std::shared_ptr<clsOrvPriceListDetail> m_oCurrentDetail;
};

}  // namespace OrvPriceListEx
