#pragma once
// The pick list of sales services, by code. Picked-row columns: 0 service code, 1 description,
// 2 unit of sale, 4 standard price (the list price), 10 standard cost; the others are kept free.
// Option 1: several rows may be picked.

#include <string_view>

#include "components/common/PickListBrowser.h"

namespace common {

class OpServiceBrowser : public PickListBrowser {
 protected:
  Source LoadPickList(std::string_view startText) override;
};

}  // namespace common
