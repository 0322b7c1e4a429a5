#pragma once
// The validation mode of a price list and its lines: stored and copied, it changes no behaviour.

#include <cstdint>

namespace OrvPriceListEx {

enum eValidationMode : int32_t { eValModeValidateOnly = 0, eValModeNoValidation = 1, eValModeNormal = 2 };

}  // namespace OrvPriceListEx
