#pragma once
// Calendar days on the proleptic Gregorian calendar of <chrono>, counted as serial days: days
// since 1899-12-30, the day numbers of OLE dates and of the spreadsheet's 1900 date system (from
// 1900-03-01 on, where that system stops counting its phantom 1900-02-29). And the ISO forms
// "yyyy-mm-dd" and "yyyy-mm-ddThh:mm:ss" in which dates are stored and exchanged.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct YearMonthDay {
  int year = 1899;
  int month = 12;
  int day = 30;
  // NOLINTNEXTLINE(modernize-use-nullptr): the defaulted comparison's own 0, not a pointer
  auto operator<=>(const YearMonthDay&) const = default;
};

// A day with the time of day, in seconds since midnight (a fraction of a second allowed).
struct DateTime {
  YearMonthDay day;
  double seconds = 0;
};

inline constexpr std::chrono::sys_days kSerialDayZero{std::chrono::year(1899) / 12 / 30};

// Whether the day exists.
bool IsCalendarDay(const YearMonthDay& day);

// The serial day of a day whose month is 1 to 12; a day number past the month's end counts on
// into the next month (2023-02-30 is 2023-03-02), as the spreadsheet's own DATE does.
constexpr int64_t SerialDay(const YearMonthDay& day) {
  using namespace std::chrono;
  const year_month_day ymd{year(day.year), month(static_cast<unsigned>(day.month)), std::chrono::day(1)};
  return (sys_days(ymd) - kSerialDayZero).count() + day.day - 1;
}

// The day of a serial day.
YearMonthDay DayOfSerial(int64_t serial);
// The weekday of a serial day: 0 for Sunday to 6 for Saturday.
int WeekdayOfSerial(int64_t serial);

// "yyyy-mm-dd" (four digits, two and two) naming a day that exists; nothing for anything else.
std::optional<YearMonthDay> ParseIsoDate(std::string_view text);
// "hh:mm" or "hh:mm:ss" (one or two digits each, as a person types a time) with an optional
// fraction of a second (".5"), hours 0 to 23, minutes and seconds 0 to 59, as seconds since
// midnight; nothing for anything else.
std::optional<double> ParseTimeOfDay(std::string_view text);
// An ISO date, optionally followed by "T" or blanks and a time of day, and then optionally by
// "Z" (the time is taken as it stands); nothing for anything else.
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// "yyyy-mm-dd" (a year outside 0 to 9999 with a sign or five digits).
std::string IsoDateText(const YearMonthDay& day);
// "yyyy-mm-ddThh:mm:ss" (another separator in place of the "T" when given) for a time of day in
// whole seconds since midnight, 0 to 86399.
std::string IsoDateTimeText(const YearMonthDay& day, int32_t seconds, char separator = 'T');

}  // namespace base
