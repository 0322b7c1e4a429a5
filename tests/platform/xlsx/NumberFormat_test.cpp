/*
 * Checks how a cell value and an Excel format code become display text, and how date codes are
 * told from numeric ones. The cases are tables run through static calls, so no workbook or state
 * is involved and a new case is just a new row.
 */
#include "platform/xlsx/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

using xlsx::NumberFormat;

TEST(NumberFormat, ShowsNumbersAsTheirCodesSay) {
  // The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1.00;
  // 1.01 needs rounding from the decimal digits. A comma after the last digit placeholder divides
  // by 1000, which turns 1500000 into 1,500.
  struct Case {
    double value;
    const char* code;
    const char* text;
  } cases[] = {
      // General: up to 11 characters, scientific beyond
      {0, "General", "0"},
      {1234.56789012345, "General", "1234.56789"},
      {-0.5, "General", "-0.5"},
      {123456789012.0, "General", "1.23457E+11"},
      {0.1 + 0.2, "General", "0.3"},
      // fixed decimals round halves away from zero, from the decimal digits
      {1.125, "0.00", "1.13"},
      {1.005, "0.00", "1.01"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {-0.001, "0.00", "0.00"},
      // grouping, percent, optional digits, scientific, literals
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.256, "0.0%", "25.6%"},
      {3.1, "#.##", "3.1"},
      {12345, "0.00E+00", "1.23E+04"},
      {5, "\"qty \"0", "qty 5"},
      {1500000, "#,##0,\"k\"", "1,500k"},
      // sections: negative in brackets, a zero section
      {-1234, "#,##0;(#,##0)", "(1,234)"},
      {0, "0.00;-0.00;\"-\"", "-"},
      {42, "[Red]0;[Blue]-0", "42"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::Format(c.value, c.code), c.text) << c.value << " " << c.code;
}

TEST(NumberFormat, ShowsDatesAndTimes) {
  // Whole days are the date and the fraction is the time: 0.75 gives 18:00, and 1.5 under [h]
  // gives 36 hours. Counting from 1899-12-30 makes serial 60 the 28th of February 1900.
  const double date = 45306;  // 2024-01-15, a Monday
  struct Case {
    double value;
    const char* code;
    const char* text;
  } cases[] = {
      {date, "yyyy-mm-dd", "2024-01-15"},
      {date, "dd/mm/yyyy", "15/01/2024"},
      {date, "d-mmm-yy", "15-Jan-24"},
      {date, "dddd d mmmm", "Monday 15 January"},
      {date + 0.75, "yyyy-mm-dd hh:mm:ss", "2024-01-15 18:00:00"},
      {date + 0.75, "h:mm AM/PM", "6:00 PM"},
      {1.5, "[h]:mm", "36:00"},
      {0.5 + 30.0 / 86400, "mm:ss", "00:30"},  // minutes beside seconds
      {60, "yyyy-mm-dd", "1900-02-28"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::Format(c.value, c.code), c.text) << c.code;
}

TEST(NumberFormat, TellsDateFormatsFromNumberFormats) {
  for (const char* code : {"yyyy-mm-dd", "dd/mm/yyyy", "m/d/yy h:mm", "[h]:mm:ss", "mmm-yy", "[$-409]d-mmm;@"}) {
    EXPECT_TRUE(NumberFormat::IsDateFormat(code)) << code;
  }
  // Quoted text and bracketed colours may hold date letters, as "day" and [Red] do, without making
  // the code a date format.
  for (const char* code : {"General", "0.00", "#,##0", "\"day\" 0", "0%", "@", "[Red]0.0"}) {
    EXPECT_FALSE(NumberFormat::IsDateFormat(code)) << code;
  }
}

// The fourth section applies to text; a code without one, such as 0.00, leaves text unchanged.
TEST(NumberFormat, TextSectionsWrapText) {
  EXPECT_EQ(NumberFormat::FormatText("abc", "@"), "abc");
  EXPECT_EQ(NumberFormat::FormatText("abc", "0;0;0;\"<\"@\">\""), "<abc>");
  EXPECT_EQ(NumberFormat::FormatText("abc", "0.00"), "abc");
}

}  // namespace
