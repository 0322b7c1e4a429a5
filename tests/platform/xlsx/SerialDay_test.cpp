#include "platform/xlsx/SerialDay.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialDayTest, CountsDaysFromTheEpochAcrossMonthsLeapYearsAndEras) {
  struct Case {
    int year, month, day;
    int64_t serial;
  } const cases[] = {
      // the epoch and the first days after it
      {1899, 12, 30, 0},
      {1900, 1, 1, 2},
      // 1900 is no leap year: February's end runs into March 1
      {1900, 2, 28, 60},
      {1900, 3, 1, 61},
      // 2000 is one (every 400 years), 2024 one of every four
      {2000, 2, 29, 36585},
      {2000, 3, 1, 36586},
      {2024, 1, 31, 45322},
      {2024, 3, 1, 45352},
      // far from the epoch on either side
      {1600, 2, 29, -109512},
      {9999, 12, 31, 2958465},
      {1, 1, 1, -693593},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xlsx::SerialDay(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
