#pragma once
// The pick list of purchase services, by code. Picked-row columns: 0 service code,
// 1 description, 2 unit, 3 last price paid, 4 standard cost. Option 1: several rows may be picked.

#include <string_view>

#include "components/common/PickListBrowser.h"

namespace common {

class PoServiceBrowser : public PickListBrowser {
 protected:
  Source LoadPickList(std::string_view startText) override;
};

}  // namespace common
