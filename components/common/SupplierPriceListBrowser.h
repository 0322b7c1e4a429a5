#pragma once
// The pick list of the stored purchase price lists, one row per supplier and list, by supplier
// and list code. Picked-row columns: 0 supplier code, 1 price-list code, 2 description,
// 3 currency, 4 supplier name. One row is picked. The list starts at the row whose supplier or
// list code begins with the text given.

#include <string_view>

#include "components/common/PickListBrowser.h"

namespace common {

class SupplierPriceListBrowser : public PickListBrowser {
 protected:
  Source LoadPickList(std::string_view startText) override;
  size_t StartRow(const Source& source, std::string_view startText) const override;
};

}  // namespace common
