#pragma once
// Codes in statement text. (The character counts, cuts and pads of codes are base/Text's.)

#include <string>
#include <string_view>

namespace OrvPriceListEx {

// A text as a quoted SQL literal, inner quotes doubled.
std::string SqlQuoted(std::string_view text);

}  // namespace OrvPriceListEx
