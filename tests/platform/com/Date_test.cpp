/*
 * Checks com::Date, which holds a moment as one double: whole days counted from 1899-12-30, and
 * the time of day as the fraction. The tests convert between that number, calendar days, ISO text
 * and the short date form. The short form is a static setting that outlives a single test, so the
 * fixture restores it each time.
 */
#include "platform/com/Date.h"

#include <gtest/gtest.h>

#include "tests/support/ErrorMatchers.h"

namespace {

class DateTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. Without it, a form set by one test would change the texts
  // DefaultTextForm expects.
  void TearDown() override { com::Date::SetShortDateFormat("dd/mm/yyyy"); }
};

TEST_F(DateTest, OleValuesOfKnownDays) {
  EXPECT_EQ(com::Date::FromYmd(1899, 12, 30).Value(), 0.0);
  EXPECT_EQ(com::Date::FromYmd(1900, 1, 1).Value(), 2.0);
  EXPECT_EQ(com::Date::FromYmd(2014, 1, 31).Value(), 41670.0);
  EXPECT_EQ(com::Date::FromYmd(1899, 12, 29).Value(), -1.0);
  EXPECT_EQ(com::Date(41670.75).Ymd(), (com::YearMonthDay{2014, 1, 31}));
  // The day part is cut towards zero: -1.5 gives day -1, 1899-12-29. Rounding down would give -2
  // and the day before.
  EXPECT_EQ(com::Date(-1.5).Ymd(), (com::YearMonthDay{1899, 12, 29})) << "before the zero day the day part is whole";
}

TEST_F(DateTest, IsoRoundTripAndTheZeroDate) {
  EXPECT_TRUE(com::Date().IsZero());
  EXPECT_EQ(com::Date().ToIso(), "1899-12-30");
  EXPECT_EQ(com::Date::FromIso("2024-02-29")->ToIso(), "2024-02-29");
  EXPECT_EQ(com::Date::FromIso("1899-12-30")->Value(), 0.0);
  EXPECT_EQ(com::Date::FromIso("1899-12-29")->Value(), -1.0);
  EXPECT_EQ(com::Date::FromIso("0100-03-01")->Ymd(), (com::YearMonthDay{100, 3, 1}));
  EXPECT_EQ(com::Date::FromIso("2014-01-31 12:00")->Value(), 41670.5);
  EXPECT_EQ(com::Date::FromIso("2014-01-31T06:00:00")->SecondsOfDay(), 6 * 3600);
  // White space around the text is accepted here, while base::ParseIsoDateTime refuses "2014-01-31
  // ".
  for (const char* padded : {" 2014-01-31", "2014-01-31\t", " 2014-01-31 12:00 "}) {
    ASSERT_TRUE(com::Date::FromIso(padded)) << padded;
    EXPECT_EQ(com::Date::FromIso(padded)->ToIso(), "2014-01-31") << padded;
  }
  // "2014-01-3 " stays wrong after trimming because its day has one digit. Year 99 is refused
  // although base::ParseIsoDate accepts year 50.
  for (const char* bad : {"2023-02-29", "2014-13-01", "2014-1-31", "14-01-31", "2014-01-31x", "", "2014-01-31 25:00",
                          "0099-12-31", "2014/01/31", "2014-01-3 ", "-014-01-31"}) {
    EXPECT_FALSE(com::Date::FromIso(bad)) << bad;
  }
}

TEST_F(DateTest, WholeDayArithmetic) {
  const com::Date end = com::Date::FromYmd(2014, 1, 31);
  EXPECT_EQ(end.AddDays(1), com::Date::FromYmd(2014, 2, 1));
  EXPECT_EQ(com::Date(41670.9).WholeDays(), 41670);
  EXPECT_EQ(com::Date(41670.9).DatePart(), end);
  EXPECT_LT(end, end.AddDays(1));
}

TEST_F(DateTest, ShortDateFormIsASetting) {
  const com::Date d = com::Date::FromYmd(2014, 3, 7);
  EXPECT_EQ(d.ShortDateText(), "07/03/2014");
  EXPECT_EQ(com::Date::FromShortDate("7/3/2014"), d);
  com::Date::SetShortDateFormat("mm/dd/yyyy");
  EXPECT_EQ(d.ShortDateText(), "03/07/2014");
  // The same day in another order: the month now comes first, and 14 is read as 2014.
  EXPECT_EQ(com::Date::FromShortDate("03/07/14"), d) << "two-digit years";
  com::Date::SetShortDateFormat("d.m.yyyy");
  EXPECT_EQ(d.Text(), "7.3.2014");
  EXPECT_COM_ERROR_HAS(com::Date::SetShortDateFormat("yyyy"), com::vbErr::InvalidCall,
                       "needs a day, a month and a year");
}

TEST_F(DateTest, DefaultTextForm) {
  // A time on the zero day is written without a date, so 0.25 is just 06:00:00, and the zero date
  // itself shows midnight instead of an empty text.
  EXPECT_EQ(com::Date().Text(), "00:00:00");
  EXPECT_EQ(com::Date::FromYmdHms(2014, 1, 31, 13, 5, 9).Text(), "31/01/2014 13:05:09");
  EXPECT_EQ(com::Date(0.25).Text(), "06:00:00");
}

TEST_F(DateTest, DaysThatDoNotExistAreRefused) {
  // Unlike base::SerialDay, which counts on into March, FromYmd raises an error.
  EXPECT_COM_ERROR_HAS(com::Date::FromYmd(2014, 2, 30), com::vbErr::InvalidCall, "no such date 2014-2-30");
  EXPECT_COM_ERROR_HAS(com::Date::FromYmd(10000, 1, 1), com::vbErr::InvalidCall, "no such date");
}

}  // namespace
