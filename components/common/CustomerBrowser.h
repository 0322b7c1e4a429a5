#pragma once
// The pick list of customers, by code. Picked-row columns: 0 customer code, 1 name, 2 currency.
// Option 1: several rows may be picked.

#include <string_view>

#include "components/common/PickListBrowser.h"

namespace common {

class CustomerBrowser : public PickListBrowser {
 protected:
  Source LoadPickList(std::string_view startText) override;
};

}  // namespace common
