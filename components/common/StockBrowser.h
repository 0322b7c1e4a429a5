#pragma once
// The pick list of stock items, by code. Picked-row columns: 0 product code, 1 description,
// 2 unit, 6 standard price, 7 standard cost (the cost the company's cost kind names: standard,
// current or expected); 3 to 5 are kept free. Option 1: several rows may be picked. Option 2:
// the costs are read and shown (without it column 7 is Null, for a person who sees prices only).

#include <string_view>

#include "components/common/PickListBrowser.h"

namespace common {

class StockBrowser : public PickListBrowser {
 protected:
  Source LoadPickList(std::string_view startText) override;
};

}  // namespace common
