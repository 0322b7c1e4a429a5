/*
 * Checks ranges on one sheet: reading and writing values, formats, dates and text, finding cells
 * relative to a range, and selecting and intersecting. Values travel as Variants, a single one for
 * one cell and a two-dimensional array counted from 1 for several. A cell's number format takes
 * part in reading, since it decides whether a number comes back as a date. Properties that differ
 * between the cells of a range give Null.
 */
#include "platform/excel/Range.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using com::Variant;

class RangeTest : public ::testing::Test {
 protected:
  // Fixes the short date form before each test, since the text of a date cell depends on it. It is
  // set through a static function, not on the application.
  void SetUp() override { com::Date::SetShortDateFormat("dd/mm/yyyy"); }
  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> sheet = book->ActiveSheet();
};

TEST_F(RangeTest, OneCellGivesAVariantSeveralAOneBasedArray) {
  sheet->Range("B2")->Value(Variant(1.5));
  sheet->Range("C2")->Value(Variant("text"));
  sheet->Range("B3")->Value(Variant(true));
  EXPECT_EQ(sheet->Range("B2")->Value(), Variant(1.5));
  EXPECT_TRUE(sheet->Range("D9")->Value().IsEmpty());
  // A block of two rows by two columns. C3 was never written, so its place in the array is Empty.
  const Variant block = sheet->Range("B2:C3")->Value();
  ASSERT_TRUE(block.IsArray());
  const com::SafeArray& a = block.Array();
  EXPECT_EQ(a.LBound(1), 1);
  EXPECT_EQ(a.UBound(1), 2);
  EXPECT_EQ(a.UBound(2), 2);
  EXPECT_EQ(a.At(1, 1), Variant(1.5));
  EXPECT_EQ(a.At(1, 2), Variant("text"));
  EXPECT_EQ(a.At(2, 1), Variant(true));
  EXPECT_TRUE(a.At(2, 2).IsEmpty());
}

// The walk gives the cells that hold a value, in order, counted from the range's corner; cells
// outside it, empty cells and cells with only a format are left out.
TEST_F(RangeTest, ForEachValueGivesTheCellsHoldingAValueFromTheCorner) {
  sheet->Range("C3")->Value(Variant("inside"));
  sheet->Range("D5")->Value(Variant(2.0));
  sheet->Range("C4")->NumberFormat("0.00");  // a format and no value
  sheet->Range("B3")->Value(Variant("left of it"));
  sheet->Range("C9")->Value(Variant("below it"));
  std::vector<std::tuple<int32_t, int32_t, Variant>> seen;
  sheet->Range("C3:D8")->ForEachValue(
      [&](int32_t row, int32_t column, const Variant& value) { seen.emplace_back(row, column, value); });
  // D5 is two rows below and one column right of the corner C3, which gives row 3 and column 2.
  const std::vector<std::tuple<int32_t, int32_t, Variant>> expected = {{1, 1, Variant("inside")}, {3, 2, Variant(2.0)}};
  EXPECT_EQ(seen, expected);
}

TEST_F(RangeTest, AnArrayFillsCellByCellAndCellsBeyondItGetNotAvailable) {
  // The bounds are given in pairs, rows 0 to 1 and columns 0 to 0. The array's first element goes
  // to the range's first cell, whatever its lower bounds are.
  com::SafeArray values(0, 1, 0, 0);
  values.At(0, 0) = Variant(int32_t{7});
  values.At(1, 0) = Variant("x");
  sheet->Range("A1:B3")->Value(Variant(values));
  // Numbers come back as doubles, even when an integer was written.
  EXPECT_EQ(sheet->Range("A1")->Value(), Variant(7.0));
  EXPECT_EQ(sheet->Range("A2")->Value(), Variant("x"));
  // The range has three rows and two columns, the array two and one. Row 3 and column B lie beyond
  // it and get error 2042, shown as #N/A. The single column is not repeated across.
  EXPECT_EQ(sheet->Range("A3")->Value(), Variant(com::ErrorValue{2042}));
  EXPECT_EQ(sheet->Range("B1")->Text(), Variant("#N/A"));
}

TEST_F(RangeTest, DatesAreWrittenAsDatesAndComeBackAsDates) {
  const com::Date date = com::Date::FromYmd(2024, 1, 15);
  sheet->Range("A1")->Value(Variant(date));
  EXPECT_EQ(sheet->Range("A1")->Value(), Variant(date));
  EXPECT_EQ(sheet->Range("A1")->Text(), Variant("15/01/2024")) << "the short date form of the system";
  // 45306 is the serial number of 15 January 2024, the same day as date. Without a date format it
  // is still read as a number.
  sheet->Range("A2")->Value(Variant(45306.0));
  EXPECT_EQ(sheet->Range("A2")->Value(), Variant(45306.0)) << "a plain number stays a number";
  sheet->Range("A2")->NumberFormat("yyyy-mm-dd");
  EXPECT_EQ(sheet->Range("A2")->Value(), Variant(date)) << "a date format makes it a date";
  EXPECT_EQ(sheet->Range("A2")->Text(), Variant("2024-01-15"));
  EXPECT_EQ(sheet->Range("A2")->NumberFormat(), Variant("yyyy-mm-dd"));
  EXPECT_TRUE(sheet->Range("A1:A2")->NumberFormat().IsNull()) << "formats differ";
}

TEST_F(RangeTest, TextIsKeptAsTextAndTooLongTextIsRefused) {
  // The leading zeros survive because text that looks like a number is not converted.
  sheet->Range("A1")->Value(Variant("00123"));
  sheet->Range("A2")->Value(Variant("=1+1"));
  EXPECT_EQ(sheet->Range("A1")->Value(), Variant("00123"));
  EXPECT_EQ(sheet->Range("A2")->Formula(), "=1+1") << "Value never makes a formula";
  sheet->Range("A3")->Formula(Variant("=A1&\"!\""));
  EXPECT_EQ(sheet->Range("A3")->Formula(), "=A1&\"!\"");
  // One character over the limit. The message names the sheet and the cell, so a caller can tell
  // where a write failed.
  EXPECT_COM_ERROR_HAS(sheet->Range("A4")->Value(Variant(std::string(32768, 'x'))), 1004,
                       "Sheet1!A4: a cell holds at most 32767");
  EXPECT_COM_ERROR_HAS(sheet->Range("A4")->Value(Variant(com::ObjectRef(sheet))), com::vbErr::TypeMismatch,
                       "Sheet1!A4");
}

TEST_F(RangeTest, TextShowsWhatTheCellDisplays) {
  sheet->Range("A1")->Value(Variant(1234.5));
  sheet->Range("A1")->NumberFormat("#,##0.00");
  sheet->Range("A2")->Value(Variant(false));
  EXPECT_EQ(sheet->Range("A1")->Text(), Variant("1,234.50"));
  EXPECT_EQ(sheet->Range("A2")->Text(), Variant("FALSE"));
  // The two cells display different texts, so there is no common one to give and the result is
  // Null.
  EXPECT_TRUE(sheet->Range("A1:A2")->Text().IsNull());
}

TEST_F(RangeTest, RowsCountItemAndEntireRow) {
  auto column = sheet->Range("B2:C101");
  EXPECT_EQ(column->Rows()->Count(), 100);
  EXPECT_EQ(column->Columns()->Count(), 2);
  EXPECT_EQ(column->Count(), 200);
  // With two columns, items 1 and 2 are B2 and C2, so item 3 starts the second row at B3.
  EXPECT_EQ(column->Item(3)->Address(), "$B$3") << "cells row by row";
  EXPECT_EQ(column->Item(2, 1)->Address(), "$B$3");
  EXPECT_EQ(column->Rows()->Item(100)->Address(), "$B$101:$C$101");
  // Row 0 and column 0 are one up and one left of the corner B2, which is A1.
  EXPECT_EQ(column->Item(0, 0)->Address(), "$A$1") << "relative items may lie outside";
  // Item 5 is B4, the start of the third row, so its whole row is row 4 of the sheet.
  EXPECT_EQ(column->Item(5)->EntireRow()->Address(), "$4:$4");
  EXPECT_EQ(column->Address(false, false), "B2:C101");
  // The third argument adds the workbook and the sheet in front of the address.
  EXPECT_EQ(column->Address(true, true, true), "[Book1]Sheet1!$B$2:$C$101");
  EXPECT_EQ(column->Row(), 2);
  EXPECT_EQ(column->Column(), 2);
  // A single index must be at least 1, though a pair may hold zeros as above. From A1, however,
  // row 0 would leave the sheet.
  EXPECT_COM_ERROR_HAS(column->Item(0), 1004, "items count from 1");
  EXPECT_COM_ERROR_HAS(sheet->Range("A1")->Item(0, 1), 1004, "lies outside the sheet");
  EXPECT_COM_ERROR_HAS(sheet->Range("A0"), 1004, "\"A0\" is neither a cell address");
}

TEST_F(RangeTest, ClearContentsKeepsFormats) {
  sheet->Range("A1")->Value(Variant(com::Date::FromYmd(2024, 2, 1)));
  sheet->Range("A2")->Value(Variant("x"));
  sheet->Range("A:A")->ClearContents();
  EXPECT_TRUE(sheet->Range("A1")->Value().IsEmpty());
  EXPECT_TRUE(sheet->Range("A2")->Value().IsEmpty());
  // The same number read back as a plain double in the date test while its cell had no date
  // format. Here it gives a date, so the format left by the first write is still on the cell.
  sheet->Range("A1")->Value(Variant(45306.0));
  EXPECT_EQ(sheet->Range("A1")->Value(), Variant(com::Date(45306))) << "the date format stayed";
}

TEST_F(RangeTest, SelectMovesTheSelectionAndTheActiveCell) {
  EXPECT_EQ(app->ActiveCell()->Address(), "$A$1");
  sheet->Range("C5:D9")->Select();
  EXPECT_EQ(app->Selection()->Address(), "$C$5:$D$9");
  // The active cell is the top left corner of the selection.
  EXPECT_EQ(app->ActiveCell()->Address(), "$C$5");
  auto other = book->AddSheet("Other");
  other->Range("B2")->Select();
  EXPECT_EQ(app->ActiveSheet(), other) << "selecting on a sheet activates it";
  EXPECT_EQ(app->ActiveCell()->Worksheet(), other);
}

TEST_F(RangeTest, ContainmentAndIntersection) {
  auto product = sheet->Range("B2:B101");
  EXPECT_TRUE(product->Contains(*sheet->Range("B50")));
  EXPECT_FALSE(product->Contains(*sheet->Range("C50")));
  auto other = book->AddSheet("Other");
  EXPECT_FALSE(product->Contains(*other->Range("B50"))) << "another sheet";
  // The shared part is column B from row 50 to row 60. Ranges with no cell in common give null, so
  // callers must test the result before using it.
  EXPECT_EQ(excel::Application::Intersect(product, sheet->Range("A50:C60"))->Address(), "$B$50:$B$60");
  EXPECT_EQ(excel::Application::Intersect(product, sheet->Range("C1")), nullptr);
}

TEST_F(RangeTest, MembersAreCallableByName) {
  com::ObjectRef range = sheet->Range("A1:A3");
  // One value written to several cells fills them all, which the check on A2 shows.
  com::CallByName(range, "Value", com::CallKind::PropertyLet, {Variant("z")});
  EXPECT_EQ(sheet->Range("A2")->Value(), Variant("z"));
  // Member names are matched ignoring case, and a range returned by name can be turned back into
  // the typed class.
  EXPECT_EQ(com::CallByName(range, "rows", com::CallKind::PropertyGet).As<excel::Range>()->Count(), 3);
  EXPECT_EQ(
      com::CallByName(range, "Item", com::CallKind::PropertyGet, {Variant(int32_t{2})}).As<excel::Range>()->Address(),
      "$A$2");
  com::ObjectRef ws = sheet;
  // Cells takes the row first and then the column, so 3 and 2 give B3.
  auto cell = com::CallByName(ws, "Cells", com::CallKind::PropertyGet, {Variant(int32_t{3}), Variant(int32_t{2})});
  EXPECT_EQ(cell.As<excel::Range>()->Address(), "$B$3");
  EXPECT_EQ(com::CallByName(ws, "Range", com::CallKind::PropertyGet, {Variant("A2")}).As<excel::Range>()->Text(),
            Variant("z"));
}

}  // namespace
