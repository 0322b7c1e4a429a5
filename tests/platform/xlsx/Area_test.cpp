/*
 * Pins how cell addresses and sheet references are parsed and written back. Tables of texts go
 * through Area::Parse and Reference::Parse, whose results test false for a text that is refused;
 * accepted ones are compared with the expected corners, sheet name and written form. An Area is
 * listed here as first row, first column, last row, last column, counted from 1.
 */
#include "platform/xlsx/Area.h"

#include <gtest/gtest.h>

#include "platform/xlsx/Reference.h"

namespace {

using xlsx::Area;
using xlsx::Reference;

TEST(Area, ParsesTheFormsOfA1Notation) {
  struct Case {
    const char* text;
    Area expected;
  } cases[] = {
      // cells and rectangles, $ anywhere, corners in either order
      {"B2", {2, 2, 2, 2}},
      {"$B$2:$B$101", {2, 2, 101, 2}},
      {"c5:b2", {2, 2, 5, 3}},
      {"XFD1048576", {1048576, 16384, 1048576, 16384}},
      // whole columns and rows
      {"B:C", {1, 2, 1048576, 3}},
      {"$2:$3", {2, 1, 3, 16384}},
  };
  for (const Case& c : cases) {
    const auto area = Area::Parse(c.text);
    // Ends the test when the parse failed, since the next line dereferences the result.
    ASSERT_TRUE(area) << c.text;
    EXPECT_EQ(*area, c.expected) << c.text;
  }
}

TEST(Area, RefusesWhatIsNoAreaOrLiesBeyondTheSheet) {
  // XFE is column 16385, one past the last, and row 1048577 is likewise one too many. A lone B is
  // refused although B:B further down is a whole column.
  for (const char* text : {"", "B", "2", "A0", "XFE1", "A1048577", "AAAA1", "A1:B", "A1:2", "B2:", "1A", "A$", "A1B2",
                           "product", "A1:B2:C3", "$$A1"}) {
    EXPECT_FALSE(Area::Parse(text)) << text;
  }
}

TEST(Area, WritesAddressesAsTheyAreRead) {
  EXPECT_EQ(Area::Parse("b2:b101")->ToString(), "$B$2:$B$101");
  EXPECT_EQ(Area::Parse("B2")->ToString(false), "B2");
  EXPECT_EQ(Area::Parse("B:B")->ToString(), "$B:$B");
  EXPECT_EQ(Area::Parse("7:7")->ToString(), "$7:$7");
  // Two letters reach 26 * 26 + 26 = 702, so AAA is column 703.
  EXPECT_EQ(xlsx::ColumnName(702), "ZZ");
  EXPECT_EQ(xlsx::ColumnNumber("aaa"), 703);
}

TEST(Area, IntersectsAndContains) {
  const Area a = *Area::Parse("B2:D10");
  EXPECT_EQ(a.Intersect(*Area::Parse("C5:F20")), Area::Parse("C5:D10"));
  EXPECT_FALSE(a.Intersect(*Area::Parse("E1:E5")));
  EXPECT_TRUE(a.Contains(*Area::Parse("C3:D4")));
  EXPECT_FALSE(a.Contains(*Area::Parse("C3:E4")));
}

TEST(Reference, QuotesSheetNamesWhereAFormulaNeedsIt) {
  struct Case {
    const char* text;
    const char* sheet;
    const char* written;
  } cases[] = {
      {"Sheet1!$B$2:$B$101", "Sheet1", "Sheet1!$B$2:$B$101"},
      {"='Price List'!A1", "Price List", "'Price List'!$A$1"},
      {"'O''Brien''s'!$C$3", "O'Brien's", "'O''Brien''s'!$C$3"},
      {"'A1'!B2", "A1", "'A1'!$B$2"},        // a sheet named like a cell
      {"'2024'!B2", "2024", "'2024'!$B$2"},  // a sheet named with a digit first
      {"$D$4", "", "$D$4"},
  };
  for (const Case& c : cases) {
    const auto ref = Reference::Parse(c.text);
    ASSERT_TRUE(ref) << c.text;
    EXPECT_EQ(ref->sheet, c.sheet) << c.text;
    EXPECT_EQ(ref->ToString(), c.written) << c.text;
  }
  for (const char* text : {"#REF!", "Sheet1!#REF!", "SUM(A1:A2)", "'Open!A1", "[1]Sheet1!A1", "Sheet 1!A1", "''!A1",
                           "Sheet1!A1,Sheet1!B2", "0.5"}) {
    EXPECT_FALSE(Reference::Parse(text)) << text;
  }
}

}  // namespace
