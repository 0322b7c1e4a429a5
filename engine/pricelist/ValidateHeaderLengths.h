#pragma once
// The length limit of the price-list objects' code and text properties.

#include <cstddef>
#include <string_view>

namespace OrvPriceListEx {

// Fails with vbObjectError + 7001, Source "ValidateHeaderLengths" and the description
// "<property> too long" when value has more than limit characters (UTF-8 characters, not
// bytes); a value of exactly limit characters passes.
void ValidateHeaderLengths(std::string_view value, size_t limit, std::string_view property);

}  // namespace OrvPriceListEx
