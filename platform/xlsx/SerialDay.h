#pragma once
// Calendar days as the serial day numbers of the 1900 date system, for the date-times of cells
// and of the document properties.

#include <cstdint>

namespace xlsx {

// Days from 1899-12-30 to the given day of the proleptic Gregorian calendar; the caller checks
// the month and the day.
constexpr int64_t SerialDay(int year, int month, int day) {
  const int64_t yy = year - (month <= 2);
  const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const int64_t yoe = yy - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}

}  // namespace xlsx
