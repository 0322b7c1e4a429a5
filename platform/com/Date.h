#pragma once
// An OLE date: days since 1899-12-30 as a double, the fraction being the time of day. The zero
// date (1899-12-30 00:00:00) means "no date" wherever a price row has no promotion dates.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Calendar.h"

namespace com {

using base::YearMonthDay;

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double oleValue) : m_dValue(oleValue) {}

  // The date of a calendar day; fails with "Invalid procedure call or argument" for a day that
  // does not exist or lies outside the years 100 to 9999.
  static Date FromYmd(int year, int month, int day);
  static Date FromYmdHms(int year, int month, int day, int hour, int minute, int second);
  // "yyyy-mm-dd", optionally followed by " hh:mm[:ss]" or "Thh:mm[:ss]" (see
  // base::ParseIsoDateTime); nothing for anything else.
  static std::optional<Date> FromIso(std::string_view text);
  // A date in the system short date form (see SetShortDateFormat), optionally with a time.
  static std::optional<Date> FromShortDate(std::string_view text);
  // Either form, as a person may type a date into a cell.
  static std::optional<Date> Parse(std::string_view text);

  constexpr double Value() const { return m_dValue; }
  constexpr bool IsZero() const { return m_dValue == 0.0; }
  // The calendar day, time of day dropped.
  int32_t WholeDays() const;
  Date DatePart() const { return Date(static_cast<double>(WholeDays())); }
  Date AddDays(int32_t days) const;
  YearMonthDay Ymd() const;
  // Seconds since midnight.
  int32_t SecondsOfDay() const;

  std::string ToIso() const;  // "yyyy-mm-dd"
  std::string ShortDateText() const;
  // The default text form of a date value: the short date, the time after it when there is
  // one, and the time alone for a value on the zero day ("00:00:00" for the zero date).
  std::string Text() const;

  // The system short date form, made of d, dd, m, mm, yy, yyyy and separators. Default
  // "dd/mm/yyyy". Fails with "Invalid procedure call or argument" for a form without a day, a
  // month and a year.
  static void SetShortDateFormat(std::string_view format);
  static const std::string& ShortDateFormat();

  friend constexpr auto operator<=>(const Date& a, const Date& b) { return a.m_dValue <=> b.m_dValue; }
  friend constexpr bool operator==(const Date& a, const Date& b) { return a.m_dValue == b.m_dValue; }

 private:
  double m_dValue = 0.0;
};

}  // namespace com
