/*
 * Pins down the calendar arithmetic of base: conversion between a year-month-day and a serial day
 * counted from 1899-12-30, weekdays, and the reading and writing of ISO dates and times. The tests
 * share no state and can run in any order. Most expected values stand in tables, with the failing
 * input streamed into the assertion so that a broken row can be found. The parsers report a
 * refused text as an empty result, not as an exception.
 */
#include "platform/base/Calendar.h"

#include <gtest/gtest.h>

namespace {

using base::YearMonthDay;

TEST(CalendarTest, SerialDaysOfKnownDays) {
  struct Case {
    YearMonthDay day;
    int64_t serial;
  } cases[] = {
      {{1899, 12, 30}, 0},
      {{1899, 12, 29}, -1},
      {{1900, 1, 1}, 2},
      {{1900, 3, 1}, 61},
      {{1970, 1, 1}, 25569},
      {{2014, 1, 31}, 41670},
      {{2024, 2, 29}, 45351},
      {{9999, 12, 31}, 2958465},
      {{100, 1, 1}, -657434},
      // 1900 is no leap year, 2000 is one (every 400 years), 2024 one of every four
      {{1900, 2, 28}, 60},
      {{2000, 2, 29}, 36585},
      {{2000, 3, 1}, 36586},
      {{2024, 1, 31}, 45322},
      {{2024, 3, 1}, 45352},
      {{1600, 2, 29}, -109512},
      {{1, 1, 1}, -693593},
  };
  // Each row is checked in both directions, also for serials below zero. As a trace: 1900-01-01 is
  // 2, 1 February adds 31 and is 33, and the 28 days of that February make 1 March 61.
  for (const Case& c : cases) {
    EXPECT_EQ(base::SerialDay(c.day), c.serial) << base::IsoDateText(c.day);
    EXPECT_EQ(base::DayOfSerial(c.serial), c.day) << c.serial;
  }
  static_assert(base::SerialDay({1970, 1, 1}) == 25569, "usable in constant expressions");
}

// SerialDay accepts a day beyond the end of its month: February 2023 ends at 28, so day 30 lies
// two days further, on 2 March. A serial therefore does not prove that the day exists.
TEST(CalendarTest, DaysPastTheMonthsEndCountOn) {
  EXPECT_EQ(base::SerialDay({2023, 2, 30}), base::SerialDay({2023, 3, 2}));
  EXPECT_EQ(base::SerialDay({2024, 12, 32}), base::SerialDay({2025, 1, 1}));
}

TEST(CalendarTest, EveryDayOfFourCenturiesRoundTrips) {
  // 1900 is no leap year, 2000 is one: a whole 400-year cycle from 1899-12-30 on.
  YearMonthDay previous = base::DayOfSerial(-1);
  // 400 years have 400 * 365 = 146000 days plus 97 leap days, since three of the 100 century and
  // fourth years are dropped.
  for (int64_t serial = 0; serial < 146097; ++serial) {
    const YearMonthDay day = base::DayOfSerial(serial);
    ASSERT_TRUE(base::IsCalendarDay(day)) << serial;
    ASSERT_EQ(base::SerialDay(day), serial);
    ASSERT_LT(previous, day);
    previous = day;
  }
}

// Weekdays run from 0 for Sunday to 6 for Saturday. Serial -1 must give Friday, 5, and not a
// negative remainder.
TEST(CalendarTest, Weekdays) {
  EXPECT_EQ(base::WeekdayOfSerial(0), 6) << "1899-12-30 was a Saturday";
  EXPECT_EQ(base::WeekdayOfSerial(base::SerialDay({2024, 3, 3})), 0);
  EXPECT_EQ(base::WeekdayOfSerial(-1), 5);
}

TEST(CalendarTest, IsoDates) {
  EXPECT_EQ(base::ParseIsoDate("2024-02-29"), (YearMonthDay{2024, 2, 29}));
  EXPECT_EQ(base::ParseIsoDate("0050-01-01"), (YearMonthDay{50, 1, 1}));
  // Fields need their full width, and nothing may stand before or after the date. "+014-01-31" has
  // the right length, so only a check for digits refuses it.
  for (const char* bad : {"2023-02-29", "1900-02-29", "2014-13-01", "2014-00-10", "2014-01-00", "2014-1-31", "14-01-31",
                          "2014/01/31", "2014-01-31 ", "2014-01-3x", "+014-01-31", ""}) {
    EXPECT_FALSE(base::ParseIsoDate(bad)) << bad;
  }
  EXPECT_EQ(base::IsoDateText({2024, 2, 9}), "2024-02-09");
  EXPECT_EQ(base::IsoDateText({50, 1, 1}), "0050-01-01");
  EXPECT_EQ(base::IsoDateText({12000, 1, 1}), "12000-01-01");
  // The time is given in seconds since midnight: 13 * 3600 + 5 * 60 + 9 = 47109 is written as
  // 13:05:09.
  EXPECT_EQ(base::IsoDateTimeText({2024, 2, 9}, 13 * 3600 + 5 * 60 + 9), "2024-02-09T13:05:09");
  EXPECT_EQ(base::IsoDateTimeText({2024, 2, 9}, 0, ' '), "2024-02-09 00:00:00");
}

TEST(CalendarTest, TimesOfDay) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"12:00", 43200},
      {"06:00:30", 21630},
      {"6:5", 21900},  // as a person types it
      {"23:59:59.25", 86399.25},
      {"00:00", 0},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:00:60", std::nullopt},
      {"12", std::nullopt},
      {"12:", std::nullopt},
      {"12:00.5", std::nullopt},  // only seconds take a fraction
      {"12:00:00.", std::nullopt},
      {"12:00:00:00", std::nullopt},
      {"123:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(base::ParseTimeOfDay(c.text), c.seconds) << c.text;
}

TEST(CalendarTest, IsoDateTimes) {
  struct Case {
    const char* text;
    bool valid;
    YearMonthDay day;
    double seconds;
  } cases[] = {
      {"2014-01-31", true, {2014, 1, 31}, 0},
      {"2014-01-31T06:00:00", true, {2014, 1, 31}, 21600},
      {"2014-01-31 12:00", true, {2014, 1, 31}, 43200},
      {"2014-01-31  12:00", true, {2014, 1, 31}, 43200},
      {"2024-03-01T10:15:30.5Z", true, {2024, 3, 1}, 36930.5},
      {"2014-01-31x", false, {}, 0},
      {"2014-01-31T", false, {}, 0},
      {"2014-01-31 ", false, {}, 0},
      {"2014-01-31 25:00", false, {}, 0},
      {"2014-01-31Z", false, {}, 0},
      {"2014-02-30T10:00", false, {}, 0},
  };
  // A date alone means midnight. A separator must be followed by a time, and Z is taken after a
  // time but not after a bare date. In refused rows the day and seconds are fillers that are not
  // compared.
  for (const Case& c : cases) {
    const auto parsed = base::ParseIsoDateTime(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->day, c.day) << c.text;
    EXPECT_EQ(parsed->seconds, c.seconds) << c.text;
  }
}

}  // namespace
