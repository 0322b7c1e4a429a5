#pragma once
// The date-times of document properties ("2024-01-15T18:30:00Z") as serial day numbers of the
// 1900 date system, and back.

#include <optional>
#include <string>
#include <string_view>

namespace xlsx::FileTime {

// The text of a serial date-time, to the second, in UTC.
std::string Text(double serial);
// The serial date-time of such a text (the time may be left out), or nothing when it is not one.
std::optional<double> Parse(std::string_view text);

}  // namespace xlsx::FileTime
