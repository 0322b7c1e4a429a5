/*
 * Converts between serial day numbers, calendar days and ISO text, leaving the calendar rules to
 * <chrono>. Parsing is layered: ParseIsoDateTime gives the first ten characters to ParseIsoDate
 * and what follows the separator to ParseTimeOfDay, and a failure in either empties the whole
 * result. IsoDateTimeText likewise builds on IsoDateText. The functions share no state; the
 * parsers check their input, while the formatters rely on fields already in range.
 */
#include "platform/base/Calendar.h"

#include <cstdio>

#include "platform/base/Text.h"

namespace base {
namespace {

// The value of the decimal digits text[at, at + width), or -1 when one of them is not a digit.
int Digits(std::string_view text, size_t at, size_t width) {
  if (at + width > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Fills from the right, so short values get leading zeros: 7 at width 2 gives "07". Digits beyond
// the width are dropped, so callers keep the value in range.
void PutDigits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

bool IsCalendarDay(const YearMonthDay& day) {
  if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) return false;
  using namespace std::chrono;
  // The range check comes first because chrono's month and day need not hold values above 255.
  // What is left for ok() is the month's length: 2023-02-29 fails, 2024-02-29 passes.
  return year_month_day(year(day.year), month(static_cast<unsigned>(day.month)),
                        std::chrono::day(static_cast<unsigned>(day.day)))
      .ok();
}

YearMonthDay DayOfSerial(int64_t serial) {
  const std::chrono::year_month_day ymd{kSerialDayZero + std::chrono::days(serial)};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int WeekdayOfSerial(int64_t serial) {
  return static_cast<int>(std::chrono::weekday(kSerialDayZero + std::chrono::days(serial)).c_encoding());
}

std::optional<YearMonthDay> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const YearMonthDay day{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)};
  // A -1 from Digits in month or day fails the range check, but chrono accepts negative years, so
  // the year is tested here.
  if (day.year < 0 || !IsCalendarDay(day)) return std::nullopt;
  return day;
}

std::optional<double> ParseTimeOfDay(std::string_view text) {
  int fields[3] = {0, 0, 0};
  size_t count = 0;
  size_t at = 0;
  while (count < 3) {
    size_t end = at;
    while (end < text.size() && end - at < 2 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return std::nullopt;
    fields[count++] = Digits(text, at, end - at);
    at = end;
    if (at == text.size() || text[at] != ':') break;
    ++at;
  }
  // An hour alone, such as "12", is no time.
  if (count < 2) return std::nullopt;
  double fraction = 0;
  if (at < text.size()) {
    // only the seconds take a fraction
    if (count != 3 || text[at] != '.' || at + 1 == text.size()) return std::nullopt;
    // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1, then 5 * 0.01.
    double scale = 0.1;
    for (char c : text.substr(at + 1)) {
      if (c < '0' || c > '9') return std::nullopt;
      fraction += (c - '0') * scale;
      scale /= 10;
    }
  }
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
  return fields[0] * 3600 + fields[1] * 60 + fields[2] + fraction;
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
  // A text shorter than ten characters fails here, so substr(10) below cannot throw.
  auto day = ParseIsoDate(text.substr(0, 10));
  if (!day) return std::nullopt;
  DateTime out{*day, 0};
  std::string_view rest = text.substr(10);
  if (rest.empty()) return out;
  if (rest.front() == 'T') {
    rest.remove_prefix(1);
  } else {
    const size_t time = rest.find_first_not_of(kBlanks);
    // Either something other than a blank touches the date, or only blanks follow it.
    if (time == 0 || time == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(time);
  }
  if (!rest.empty() && rest.back() == 'Z') rest.remove_suffix(1);
  auto seconds = ParseTimeOfDay(rest);
  if (!seconds) return std::nullopt;
  out.seconds = *seconds;
  return out;
}

std::string IsoDateText(const YearMonthDay& day) {
  // PutDigits would cut 12345 to "2345"; this path keeps it whole and writes -5 as "-0005".
  if (day.year < 0 || day.year > 9999) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%05d-%02d-%02d", day.year, day.month, day.day);
    return buffer;
  }
  // By hand: this runs for every date a provider binds.
  char buffer[10];
  PutDigits(buffer, day.year, 4);
  buffer[4] = '-';
  PutDigits(buffer + 5, day.month, 2);
  buffer[7] = '-';
  PutDigits(buffer + 8, day.day, 2);
  return std::string(buffer, sizeof buffer);
}

std::string IsoDateTimeText(const YearMonthDay& day, int32_t seconds, char separator) {
  char time[9];
  PutDigits(time, seconds / 3600, 2);
  time[2] = ':';
  // For 3661 seconds: 3661 / 60 is 61, and 61 % 60 leaves minute 1.
  PutDigits(time + 3, seconds / 60 % 60, 2);
  time[5] = ':';
  PutDigits(time + 6, seconds % 60, 2);
  std::string out = IsoDateText(day);
  out += separator;
  out.append(time, sizeof time - 1);
  return out;
}

}  // namespace base
