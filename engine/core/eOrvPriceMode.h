#pragma once
// The mode of a price list, shared by every subsystem of the engine.

#include <cstdint>

namespace OrvPriceListEx {

// Sales lists (the customer is part of a row's identity) and purchase lists (one supplier per
// list; rows carry no customer).
enum eOrvPriceMode : int32_t { eSOPPriceList = 0, ePOPPriceList = 1 };

}  // namespace OrvPriceListEx
