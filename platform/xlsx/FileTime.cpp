/*
 * Turns serial day numbers into ISO date-time text ending in Z and back, splitting or joining
 * whole days and seconds.
 */
#include "platform/xlsx/FileTime.h"

#include <cmath>
#include <cstdint>

#include "platform/base/Calendar.h"

namespace xlsx::FileTime {

std::string Text(double serial) {
  int64_t days = static_cast<int64_t>(std::floor(serial));
  int64_t seconds = static_cast<int64_t>(std::llround((serial - static_cast<double>(days)) * 86400.0));
  // Rounding can reach 86400, as for 45306.999999, which must become midnight of the next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  return base::IsoDateTimeText(base::DayOfSerial(days), static_cast<int32_t>(seconds)) + "Z";
}

std::optional<double> Parse(std::string_view text) {
  const auto parsed = base::ParseIsoDateTime(text);
  if (!parsed) return std::nullopt;
  return static_cast<double>(base::SerialDay(parsed->day)) + parsed->seconds / 86400.0;
}

}  // namespace xlsx::FileTime
