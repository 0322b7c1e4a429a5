/*
 * Checks a two-dimensional array of variants whose rows and columns have bounds of their own:
 * element access, row changes, searching, sorting, loading and calls by name. Small helpers fill a
 * column and read it back as texts, so that a whole column can be compared with an expected list.
 * Find and QuickSort are also compared on random data with simple models, a walk of the column and
 * std::stable_sort; the seeds are fixed, so a failure repeats. The tests of a searched column
 * depend on their order of calls: a search comes first, then the changes its index must follow.
 * Refused calls are checked by error code and message, and several also for leaving the contents
 * untouched.
 */
#include "platform/xarray/XArrayDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/com/Error.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using com::Variant;
using xarray::RowCell;
using xarray::SortKey;
using xarray::SortOrder;
using xarray::SortType;
using xarray::XArrayDB;

// Column 0 of rows lower.. as the given values.
void FillColumn(XArrayDB& array, const std::vector<Variant>& values, int32_t column = 0) {
  // Counts from the array's own lower bound, so it works for any bounds. The array must already
  // have enough rows, since writing a cell does not add any.
  for (size_t i = 0; i < values.size(); ++i) {
    array.Value(array.LowerBound(1) + static_cast<int32_t>(i), column, values[i]);
  }
}

// Empty cells come out as "", the same as empty text, so a test that must tell them apart asks the
// cell itself. An array without rows gives an empty list.
std::vector<std::string> ColumnText(const XArrayDB& array, int32_t column = 0) {
  std::vector<std::string> out;
  for (int32_t r = array.LowerBound(1); r <= array.UpperBound(1); ++r) out.push_back(array.Value(r, column).ToString());
  return out;
}

// What Find must answer: the first row whose cell CompareValues finds equivalent.
int32_t ScanFind(const XArrayDB& array, int32_t start, int32_t column, const Variant& value) {
  // A start before the first row is moved up to it, as Find does. A start past the last row skips
  // the loop and gives -1.
  for (int32_t r = std::max(start, array.LowerBound(1)); r <= array.UpperBound(1); ++r) {
    if (com::CompareValues(array.Value(r, column), value) == std::weak_ordering::equivalent) return r;
  }
  return -1;
}

TEST(XArrayDBTest, NewAndClearedArraysAreEmptyWithBoundsFromZero) {
  XArrayDB array;
  // Lower bounds other than 0 show that Clear resets the bounds as well as dropping the cells.
  array.ReDim(3, 9, 2, 4);
  array.Clear();
  EXPECT_EQ(array.Count(1), 0);
  EXPECT_EQ(array.Count(2), 0);
  EXPECT_EQ(array.LowerBound(1), 0);
  // A dimension without elements has its upper bound one below its lower, here 0 To -1, so a loop
  // over the bounds does not run.
  EXPECT_EQ(array.UpperBound(1), -1);
  EXPECT_EQ(array.UpperBound(2), -1);
  EXPECT_COM_ERROR(array.Value(0, 0), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: element (0, 0) is outside the array (0 To -1, 0 To -1)");
  // Dimension 1 is the rows and 2 the columns; another number is refused.
  EXPECT_COM_ERROR_HAS(array.Count(3), com::vbErr::SubscriptOutOfRange, "dimension 3");
}

// The data classes empty their arrays this way: re-dimension to one row and delete it.
TEST(XArrayDBTest, ReDimToOneRowAndDeletingItLeavesColumnsWithoutRows) {
  XArrayDB array;
  array.ReDim(0, 0, 0, 11);
  // Deleting the last row keeps the 12 columns 0 to 11, unlike Clear, which drops both dimensions.
  array.DeleteRows(0, 1);
  EXPECT_EQ(array.Count(1), 0);
  EXPECT_EQ(array.Count(2), 12);
  EXPECT_EQ(array.UpperBound(1), -1);
  // Without rows a search gives -1 and no error, even though row 0 does not exist, and even for
  // Empty.
  EXPECT_EQ(array.Find(0, 0, "AB"), -1);
  EXPECT_EQ(array.Find(0, 11, Variant()), -1);
  // The new row becomes row 0 and has the full width that was kept, so column 11 can be read at
  // once.
  array.AppendRows();
  EXPECT_TRUE(array.Value(0, 11).IsEmpty());
  EXPECT_EQ(array.Count(1), 1);
}

TEST(XArrayDBTest, ReDimKeepsTheValuesThatStayInsideAtTheirIndices) {
  struct Case {
    const char* name;
    int32_t lowerRow, upperRow, lowerColumn, upperColumn;
  };
  const Case cases[] = {
      {"grow", 0, 5, 0, 4},                // everything kept, new cells Empty
      {"shrink", 0, 1, 0, 1},              // row 2 and column 2 dropped
      {"shift lower bounds", 1, 3, 1, 3},  // row 0 and column 0 dropped, the rest in place
      {"negative bounds", -2, 1, -1, 1},
      {"no rows", 0, -1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XArrayDB array;
    array.ReDim(0, 2, 0, 2);
    for (int32_t r = 0; r <= 2; ++r) {
      // Each value spells its own place, such as 12 at row 1, column 2, so a cell that moved
      // during the ReDim is noticed.
      for (int32_t col = 0; col <= 2; ++col) array.Value(r, col, r * 10 + col);
    }
    array.ReDim(c.lowerRow, c.upperRow, c.lowerColumn, c.upperColumn);
    EXPECT_EQ(array.LowerBound(1), c.lowerRow);
    EXPECT_EQ(array.UpperBound(1), c.upperRow);
    EXPECT_EQ(array.LowerBound(2), c.lowerColumn);
    EXPECT_EQ(array.UpperBound(2), c.upperColumn);
    // For the case without rows this loop does not run, and the bounds above are the whole check.
    for (int32_t r = c.lowerRow; r <= c.upperRow; ++r) {
      for (int32_t col = c.lowerColumn; col <= c.upperColumn; ++col) {
        // Tells which cells must have survived. With the negative bounds, (1, 1) still holds 11
        // while (-1, 0) is new and Empty.
        const bool wasInside = r >= 0 && r <= 2 && col >= 0 && col <= 2;
        if (wasInside) {
          EXPECT_EQ(array.Value(r, col), Variant(r * 10 + col)) << r << "," << col;
        } else {
          EXPECT_TRUE(array.Value(r, col).IsEmpty()) << r << "," << col;
        }
      }
    }
  }
}

TEST(XArrayDBTest, ElementsOutsideTheBoundsAreRefusedNamingTheIndices) {
  XArrayDB array;
  array.ReDim(1, 3, 0, 1);
  // One step beyond each edge: above, below, left and right.
  const std::pair<int32_t, int32_t> outside[] = {{0, 0}, {4, 0}, {1, -1}, {1, 2}};
  for (const auto& [row, column] : outside) {
    const std::string expected = "Subscript out of range: element (" + std::to_string(row) + ", " +
                                 std::to_string(column) + ") is outside the array (1 To 3, 0 To 1)";
    EXPECT_COM_ERROR(array.Value(row, column), com::vbErr::SubscriptOutOfRange, expected);
    // With a third argument Value writes. The write must be refused with the same message as the
    // read.
    EXPECT_COM_ERROR(array.Value(row, column, 1), com::vbErr::SubscriptOutOfRange, expected);
  }
  array.Value(3, 1, "corner");
  EXPECT_EQ(array.Value(3, 1).ToString(), "corner");
  // Reading an unwritten cell must not create its row: RowCells(1) is still expected to be empty
  // after this.
  EXPECT_TRUE(array.Value(1, 0).IsEmpty());

  // A row's cells in place: none until one is written, then the whole width.
  EXPECT_TRUE(array.RowCells(1).empty());
  // Only column 1 of row 3 was written, yet both cells are there, the other one Empty.
  const auto cells = array.RowCells(3);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells[0].IsEmpty());
  EXPECT_EQ(cells[1].ToString(), "corner");
  // RowCells takes no column, so its message names the row together with column 0.
  for (const int32_t row : {0, 4}) {
    EXPECT_COM_ERROR(
        array.RowCells(row), com::vbErr::SubscriptOutOfRange,
        "Subscript out of range: element (" + std::to_string(row) + ", 0) is outside the array (1 To 3, 0 To 1)");
  }
}

// A whole row in one call holds what writing its cells one by one holds, type for type.
TEST(XArrayDBTest, WriteRowWritesItsCellsAsValueDoesAndFailsWithoutWritingAny) {
  XArrayDB array;
  array.ReDim(0, 1, 0, 3);
  // Writing Empty cells must not give the row storage, since an unwritten row reads as Empty
  // anyway.
  RowCell empties[] = {{1, Variant()}, {3, Variant()}};
  array.WriteRow(0, empties);
  EXPECT_TRUE(array.RowCells(0).empty());  // Empty into an unwritten row writes nothing

  // The columns come out of order and column 2 comes twice, so the date replaces 1.5. Column 3 is
  // not named and stays Empty.
  RowCell cells[] = {{2, Variant(1.5)},
                     {0, Variant("a text longer than fifteen bytes")},
                     {1, Variant(7)},
                     {2, Variant(com::Date(45000))}};  // the later cell of a column wins
  array.WriteRow(1, cells);
  const auto row = array.RowCells(1);
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0], Variant("a text longer than fifteen bytes"));
  EXPECT_EQ(row[1], Variant(7));
  EXPECT_EQ(row[2], Variant(com::Date(45000)));
  EXPECT_TRUE(row[3].IsEmpty());

  // The error of the first cell outside, and the row as it was.
  RowCell outside[] = {{3, Variant("kept out")}, {4, Variant(1)}, {-1, Variant(2)}};
  EXPECT_COM_ERROR(array.WriteRow(1, outside), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: element (1, 4) is outside the array (0 To 1, 0 To 3)");
  EXPECT_TRUE(array.Value(1, 3).IsEmpty());
  // Here the column is valid and the row is not: a row just past the last is refused, not
  // appended.
  RowCell one[] = {{0, Variant("x")}};
  EXPECT_COM_ERROR(array.WriteRow(2, one), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: element (2, 0) is outside the array (0 To 1, 0 To 3)");
  array.WriteRow(5, {});  // no cells: nothing to check or write
}

TEST(XArrayDBTest, AppendInsertAndDeleteRowsMoveTheRowsAfterThem) {
  XArrayDB array;
  array.ReDim(0, 2, 0, 0);
  FillColumn(array, {"a", "b", "c"});

  // Each call counts rows as the one before left them. After the first, the column is "", a, b, c;
  // the second opens rows 2 and 3 after a; there are then six rows, 0 to 5, so row 6 is the one
  // after the last.
  array.InsertRows(0);     // before the first
  array.InsertRows(2, 2);  // in the middle
  array.InsertRows(6);     // the row after the last: an append
  array.Value(0, 0, "first");
  array.Value(6, 0, "last");
  EXPECT_EQ(ColumnText(array), (std::vector<std::string>{"first", "a", "", "", "b", "c", "last"}));

  // The indices shift here too: without "first" the blank rows are 1 and 2, and once they are gone
  // "last" is row 3.
  array.DeleteRows(0);     // at the start
  array.DeleteRows(1, 2);  // in the middle
  array.DeleteRows(3);     // at the end
  EXPECT_EQ(ColumnText(array), (std::vector<std::string>{"a", "b", "c"}));

  array.AppendRows(2);
  EXPECT_EQ(array.Count(1), 5);
  EXPECT_TRUE(array.Value(4, 0).IsEmpty());
  // A count of 0 changes nothing. With it DeleteRows accepts even row 5, one past the last.
  array.AppendRows(0);
  array.DeleteRows(5, 0);
  EXPECT_EQ(array.Count(1), 5);
}

TEST(XArrayDBTest, RowOperationsRefuseRowsOutsideAndNegativeCounts) {
  XArrayDB array;
  array.ReDim(0, 2, 0, 0);
  FillColumn(array, {"a", "b", "c"});
  // Row 2 exists and row 3 does not. The call is refused as a whole, so row 2 is not deleted
  // either.
  EXPECT_COM_ERROR(array.DeleteRows(2, 2), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: DeleteRows: rows 2 To 3 are not all inside the rows 0 To 2");
  EXPECT_COM_ERROR_HAS(array.DeleteRows(-1), com::vbErr::SubscriptOutOfRange, "rows -1 To -1");
  // Row 3 would be accepted as an append; row 4 would leave a gap.
  EXPECT_COM_ERROR_HAS(array.InsertRows(4), com::vbErr::SubscriptOutOfRange, "InsertRows: row 4");
  // A negative count is an invalid call, while a wrong position is a subscript error, so callers
  // can tell the two by the code.
  EXPECT_COM_ERROR_HAS(array.AppendRows(-1), com::vbErr::InvalidCall, "AppendRows: count -1");
  EXPECT_COM_ERROR_HAS(array.DeleteRows(0, -2), com::vbErr::InvalidCall, "DeleteRows: count -2");
  EXPECT_EQ(ColumnText(array), (std::vector<std::string>{"a", "b", "c"}));  // nothing changed
}

// Each case is run on a short array, searched by walking, and on one padded with rows in front
// so that the search goes through the column's index; both must answer alike.
TEST(XArrayDBTest, FindAnswersAsCompareValuesFromTheStartRow) {
  // The order matters because the first match wins: the Empty cell in row 3 comes before the empty
  // text in row 5, and the 5 in row 1 before the 5.0 in row 6. "AB" stands at both ends to test
  // the start row.
  const Variant cells[] = {
      "AB", 5, "ab", Variant(), Variant::Null(), "", 5.0, com::Date(5.0), true, "5", "AB",
  };
  struct Case {
    const char* name;
    int32_t start;  // relative to the first case row
    Variant value;
    int32_t expected;  // relative to the first case row, -1 for none
  };
  const Case cases[] = {
      // text is compared by character codes
      {"text", 0, "AB", 0},
      {"text again later", 1, "AB", 10},
      {"case matters", 0, "Ab", -1},
      {"a number's text is no number", 0, "5", 9},
      // numbers by value, whatever their type
      {"Long", 0, 5, 1},
      {"Double equals Long", 2, 5.0, 6},
      {"Date by its value", 7, 5, 7},
      {"True is -1", 0, -1, 8},
      {"no such number", 0, 6, -1},
      // Empty counts as "" and as 0
      {"empty text finds the Empty cell first", 0, "", 3},
      {"zero finds the Empty cell", 0, 0, 3},
      {"Empty finds itself", 0, Variant(), 3},
      {"Empty after it finds the empty text", 4, Variant(), 5},
      {"Null only Null", 0, Variant::Null(), 4},
      // start rows
      {"start at the match", 10, "AB", 10},
      {"start past the last row", 11, "AB", -1},
      {"start far past the last row", 1000, 5, -1},
  };
  for (const int32_t padding : {0, 100}) {
    XArrayDB array;
    // Column 1 gets no values, which the search for Empty further down relies on.
    array.ReDim(0, padding + static_cast<int32_t>(std::size(cells)) - 1, 0, 1);
    // The padding texts equal none of the values searched for in the cases, so they move the
    // matches without adding any.
    for (int32_t i = 0; i < padding; ++i) array.Value(i, 0, "pad" + std::to_string(i));
    for (size_t i = 0; i < std::size(cells); ++i) array.Value(padding + static_cast<int32_t>(i), 0, cells[i]);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", padding " + std::to_string(padding));
      // Row numbers move with the padding, so an expected 3 becomes 103, but -1 still means no
      // match and is not moved.
      EXPECT_EQ(array.Find(padding + c.start, 0, c.value), c.expected < 0 ? -1 : padding + c.expected);
    }
    // The first row holds "AB" without padding and "pad0" with it, so the answer is 0 both times.
    EXPECT_EQ(array.Find(-50, 0, padding ? "pad0" : "AB"), 0) << "a start before the first row";
    EXPECT_EQ(array.Find(0, 1, Variant()), 0) << "a column never written is all Empty";
    EXPECT_COM_ERROR(array.Find(0, 2, "AB"), com::vbErr::SubscriptOutOfRange,
                     "Subscript out of range: Find: column 2 is outside the columns 0 To 1");
  }
}

TEST(XArrayDBTest, FindOnAnEmptyArrayFindsNothing) {
  XArrayDB array;
  // Set up directly with an upper row of -1, in contrast to the array emptied by DeleteRows above.
  array.ReDim(0, -1, 0, 3);
  EXPECT_EQ(array.Find(0, 0, "x"), -1);
  EXPECT_EQ(array.Find(0, 0, Variant()), -1);
}

// The index of a searched column must follow every change of the array.
TEST(XArrayDBTest, FindFollowsWritesAndRowChangesAfterTheColumnWasSearched) {
  XArrayDB array;
  array.ReDim(0, 99, 0, 1);
  for (int32_t r = 0; r < 100; ++r) array.Value(r, 0, "K" + std::to_string(r));
  ASSERT_EQ(array.Find(0, 0, "K50"), 50);  // builds the index

  // One write changes two entries: the old text must no longer be found, and the new one must be.
  array.Value(50, 0, "moved");
  EXPECT_EQ(array.Find(0, 0, "K50"), -1);
  EXPECT_EQ(array.Find(0, 0, "moved"), 50);
  // Column 0 comes second, so the update must go by each cell's column and not by its place in the
  // call.
  RowCell rewritten[] = {{1, Variant("other column")}, {0, Variant("moved")}};
  array.WriteRow(70, rewritten);
  // Row 50 also holds "moved"; starting at 51 must pass over it and give row 70.
  EXPECT_EQ(array.Find(51, 0, "moved"), 70);
  EXPECT_EQ(array.Find(0, 0, "K70"), -1);

  // The new row was never written, but it must be found as Empty at once.
  array.AppendRows();
  EXPECT_EQ(array.Find(0, 0, Variant()), 100);
  // Filling the only Empty cell must also take it out of the Empty matches, as the second search
  // after this checks.
  array.Value(100, 0, "K50");
  EXPECT_EQ(array.Find(0, 0, "K50"), 100);
  EXPECT_EQ(array.Find(0, 0, Variant()), -1);

  // Two rows in front move K10 from 10 to 12. They are Empty, so searching for "" finds row 0.
  array.InsertRows(0, 2);
  EXPECT_EQ(array.Find(0, 0, "K10"), 12);
  EXPECT_EQ(array.Find(0, 0, ""), 0);

  // Removes the two blank rows and K0 to K10, 2 + 11 = 13 rows, so K11 becomes row 0.
  array.DeleteRows(0, 13);
  EXPECT_EQ(array.Find(0, 0, "K10"), -1);
  EXPECT_EQ(array.Find(0, 0, "K11"), 0);

  const SortKey descending[] = {{0, SortOrder::Descending, SortType::Default}};
  // Lower-case "moved" has a higher character code than the K texts, so its two rows come first
  // when descending, in rows 0 and 1. A search from row 2 must then find none.
  array.QuickSort(0, array.UpperBound(1), descending);
  EXPECT_EQ(array.Value(0, 0).ToString(), "moved");
  EXPECT_EQ(array.Find(0, 0, "moved"), 0);
  EXPECT_EQ(array.Find(2, 0, "moved"), -1);

  // Only the ten top rows of the sorted array stay, and K50 is not among them.
  array.ReDim(0, 9, 0, 1);
  EXPECT_EQ(array.Find(0, 0, "K50"), -1);
}

// Random arrays and changes: Find must always agree with a walk of the column.
TEST(XArrayDBTest, FindAgreesWithAScanOnRandomArraysAndChanges) {
  // Many of these are equal across types, such as 0, 0.0 and false, or true and -1, while Empty
  // equals both 0 and "". An index must group them just as CompareValues does.
  const Variant pool[] = {
      Variant(),    Variant::Null(),       "",   "a", "A", "b", "0", 0, 0.0, -0.0, 1, 1.0, true, false, com::Date(1.0),
      std::nan(""), com::ErrorValue{2042}, "a ", 2.5, -1,
  };
  std::mt19937 random(20240611);
  auto pick = [&]() { return pool[random() % std::size(pool)]; };
  for (int round = 0; round < 20; ++round) {
    XArrayDB array;
    // The lower bound lies between -2 and 2, so row numbers and positions in the column usually
    // differ. The array starts with 41 to 80 rows.
    const int32_t lower = static_cast<int32_t>(random() % 5) - 2;
    array.ReDim(lower, lower + 40 + static_cast<int32_t>(random() % 40), 0, 1);
    for (int32_t r = array.LowerBound(1); r <= array.UpperBound(1); ++r) {
      // About one row in four is left unwritten and must be found as Empty.
      if (random() % 4) array.Value(r, 0, pick());
    }
    for (int step = 0; step < 200; ++step) {
      const int32_t rows = array.Count(1);
      // Without rows this gives the lower bound instead of dividing by zero.
      const int32_t anyRow = array.LowerBound(1) + (rows ? static_cast<int32_t>(random() % rows) : 0);
      switch (random() % 10) {
        case 0: array.AppendRows(static_cast<int32_t>(random() % 3)); break;
        case 1: array.InsertRows(anyRow, static_cast<int32_t>(random() % 3)); break;
        case 2:
          // Deleting only above 40 rows keeps the array from shrinking below that size during the
          // steps.
          if (rows > 40) array.DeleteRows(anyRow, 1);
          break;
        case 3: {
          const SortKey key[] = {{0, SortOrder::Ascending, SortType::Default}};
          // Sorts from the first row to a random one, so the rows after it stay in place and the
          // index must be right for both parts.
          if (rows > 1) array.QuickSort(array.LowerBound(1), anyRow, key);
          break;
        }
        // The other six of the ten numbers overwrite a cell, so single writes are the commonest
        // change between two searches.
        default:
          if (rows) array.Value(anyRow, 0, pick());
      }
      const Variant value = pick();
      // Within three rows of anyRow on either side, which near the ends gives starts before the
      // first row and past the last.
      const int32_t start = anyRow - 3 + static_cast<int32_t>(random() % 7);
      ASSERT_EQ(array.Find(start, 0, value), ScanFind(array, start, 0, value))
          << "round " << round << " step " << step << " value " << value.TypeName() << " start " << start;
    }
  }
}

TEST(XArrayDBTest, QuickSortSortsOnlyTheRangeByItsKeysKeepingTiesInOrder) {
  XArrayDB array;
  array.ReDim(0, 6, 0, 2);
  // column 0 group, column 1 amount, column 2 the original position
  const std::pair<const char*, int> rows[] = {{"z", 0}, {"b", 2}, {"a", 1}, {"b", 1}, {"a", 2}, {"b", 1}, {"a", 0}};
  for (int32_t r = 0; r < 7; ++r) {
    array.Value(r, 0, rows[r].first);
    array.Value(r, 1, rows[r].second);
    // The original position shows in which order rows with equal keys came out.
    array.Value(r, 2, r);
  }
  const SortKey keys[] = {{0, SortOrder::Ascending, SortType::Default}, {1, SortOrder::Descending, SortType::Number}};
  // Among rows 1 to 5 the a rows come first, amount 2 (row 4) before 1 (row 2), then b with 2 (row
  // 1). Rows 3 and 5 tie on b and 1, so they keep their order.
  array.QuickSort(1, 5, keys);  // rows 0 and 6 stay where they are
  EXPECT_EQ(ColumnText(array, 0), (std::vector<std::string>{"z", "a", "a", "b", "b", "b", "a"}));
  EXPECT_EQ(ColumnText(array, 1), (std::vector<std::string>{"0", "2", "1", "2", "1", "1", "0"}));
  EXPECT_EQ(ColumnText(array, 2), (std::vector<std::string>{"0", "4", "2", "1", "3", "5", "6"}));
}

TEST(XArrayDBTest, QuickSortComparesByTheKeyType) {
  struct Case {
    const char* name;
    SortType type;
    std::vector<Variant> cells;
    std::vector<std::string> expected;
  };
  // The same cells can sort differently by type: as texts 10 comes before 9, since "1" is below
  // "9", but as numbers after it. Without case, b and B tie and stay in the order they had. An
  // Empty cell counts as 0 between -1 and 3.
  const Case cases[] = {
      {"default: numbers by value before text, Null first",
       SortType::Default,
       {"b", 10, Variant::Null(), 9, "B", 2.5},
       {"Null", "2.5", "9", "10", "B", "b"}},
      {"default: Empty with the text in a text column",
       SortType::Default,
       {"b", Variant(), "a", ""},
       {"", "", "a", "b"}},
      {"default: Empty as zero in a number column", SortType::Default, {3, Variant(), -1}, {"-1", "", "3"}},
      {"string: the text forms", SortType::String, {10, 9, "1"}, {"1", "10", "9"}},
      {"string, no case", SortType::StringNoCase, {"b", "B", "a", "A"}, {"a", "A", "b", "B"}},
      {"number: text read as numbers", SortType::Number, {"10", "9", 1.5}, {"1.5", "9", "10"}},
      {"date: dates and their texts",
       SortType::Date,
       {"2024-03-01", com::Date::FromYmd(2024, 1, 15), "2023-12-31"},
       {"2023-12-31", com::Date::FromYmd(2024, 1, 15).Text(), "2024-03-01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XArrayDB array;
    array.ReDim(0, static_cast<int32_t>(c.cells.size()) - 1, 0, 0);
    FillColumn(array, c.cells);
    const SortKey key[] = {{0, SortOrder::Ascending, c.type}};
    array.QuickSort(0, array.UpperBound(1), key);
    std::vector<std::string> got;
    for (int32_t r = 0; r <= array.UpperBound(1); ++r) {
      // Null is written out as a word so that it cannot be mistaken for an Empty cell, which reads
      // as "".
      got.push_back(array.Value(r, 0).IsNull() ? "Null" : array.Value(r, 0).ToString());
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(XArrayDBTest, QuickSortRefusesBadArgumentsAndLeavesTheArrayAsItWas) {
  XArrayDB array;
  array.ReDim(0, 3, 0, 1);
  FillColumn(array, {"3", "1", "two", "0"});
  const SortKey asNumber[] = {{0, SortOrder::Ascending, SortType::Number}};
  // Rows 0 and 1 hold 3 and 1 and would swap places in a sort, so the unchanged column shows that
  // "two" was refused before a row was moved.
  EXPECT_COM_ERROR_HAS(array.QuickSort(0, 3, asNumber), com::vbErr::TypeMismatch,
                       "(QuickSort: the value at row 2, column 0)");
  EXPECT_EQ(ColumnText(array), (std::vector<std::string>{"3", "1", "two", "0"}));

  const SortKey outside[] = {{2, SortOrder::Ascending, SortType::Default}};
  EXPECT_COM_ERROR_HAS(array.QuickSort(0, 3, outside), com::vbErr::SubscriptOutOfRange, "QuickSort: column 2");
  // The cast makes an order outside the enumeration, which must be refused and not taken for one
  // of the two.
  const SortKey badOrder[] = {{0, static_cast<SortOrder>(7), SortType::Default}};
  EXPECT_COM_ERROR_HAS(array.QuickSort(0, 3, badOrder), com::vbErr::InvalidCall, "sort order 7");
  EXPECT_COM_ERROR_HAS(array.QuickSort(0, 3, {}), com::vbErr::InvalidCall, "no sort key");
  const SortKey plain[] = {{0, SortOrder::Ascending, SortType::Default}};
  // Row 4 is past the last row, a subscript error; 3 To 1 lies inside the array but runs
  // backwards, an invalid call.
  EXPECT_COM_ERROR_HAS(array.QuickSort(0, 4, plain), com::vbErr::SubscriptOutOfRange, "QuickSort: row 4");
  EXPECT_COM_ERROR_HAS(array.QuickSort(3, 1, plain), com::vbErr::InvalidCall, "rows 3 To 1 are reversed");

  XArrayDB empty;
  empty.ReDim(0, -1, 0, 0);
  // Sorting from 0 to the upper bound of an array without rows gives 0 To -1. It must not be
  // refused as reversed, so callers need no check of their own.
  empty.QuickSort(0, -1, plain);  // an empty range is no error
  EXPECT_EQ(empty.Count(1), 0);
}

// Random rows sorted by two keys must come out as std::stable_sort orders them with a
// comparison built from CompareValues.
TEST(XArrayDBTest, QuickSortAgreesWithStableSortOnRandomRows) {
  std::mt19937 random(7);
  // Long texts too, alike in their first eight bytes or more (and with a NUL and bytes above 0x7f
  // where they differ), which a sort tells apart by more than their heads.
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of the text with the NUL in it; as a plain C string it would
  // end there and become "list ke".
  const Variant pool[] = {"",
                          "a",
                          "b",
                          "ab",
                          "B",
                          "list key 1",
                          "list key 10",
                          "list key 2",
                          "list key",
                          "list key\xc3\xa9",
                          "list ke\0y"sv,
                          "list ke"sv,
                          0,
                          1,
                          2.5,
                          -3,
                          true,
                          com::Date(2.0),
                          Variant::Null()};
  for (int round = 0; round < 30; ++round) {
    // From 1 to 200 rows. With so few different values, equal key pairs are common in the larger
    // rounds, which tests the order of ties.
    const int32_t count = 1 + static_cast<int32_t>(random() % 200);
    std::vector<std::vector<Variant>> rows(static_cast<size_t>(count));
    XArrayDB array;
    array.ReDim(0, count - 1, 0, 2);
    for (int32_t r = 0; r < count; ++r) {
      // The third cell is the row's original position and is unique, so it identifies the row
      // after sorting.
      rows[r] = {pool[random() % std::size(pool)], pool[random() % std::size(pool)], r};
      for (int32_t c = 0; c < 3; ++c) array.Value(r, c, rows[r][c]);
    }
    const SortOrder second = round % 2 ? SortOrder::Descending : SortOrder::Ascending;
    // The first key is column 1 and the second column 0, so the keys must be used in the order
    // given and not by column number.
    const SortKey keys[] = {{1, SortOrder::Ascending, SortType::Default}, {0, second, SortType::Default}};
    array.QuickSort(0, count - 1, keys);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) {
      // Column 0 is asked only when column 1 is equal. Descending swaps "less" for "greater" and
      // does not reverse the result, so tied rows keep their first order in both directions.
      if (auto c = com::CompareValues(x[1], y[1]); std::is_neq(c)) return std::is_lt(c);
      auto c = com::CompareValues(x[0], y[0]);
      return second == SortOrder::Ascending ? std::is_lt(c) : std::is_gt(c);
    });
    for (int32_t r = 0; r < count; ++r) {
      // Comparing positions alone is enough: since each is unique, equal positions mean the same
      // rows in the same order.
      ASSERT_EQ(array.Value(r, 2).ToLong(), rows[r][2].ToLong()) << "round " << round << " row " << r;
    }
  }
}

TEST(XArrayDBTest, LoadRowsTransposesFieldsByRecordsIntoRowsFromZero) {
  com::SafeArray records(1, 3, 5, 6);  // 3 fields by 2 records, bounds not from 0
  for (int32_t f = 1; f <= 3; ++f) {
    // Each text names its field and record, so "f3r5" must end up in row 0, column 2: record 5 is
    // the first, and field 3 is the third.
    for (int32_t r = 5; r <= 6; ++r) records.At(f, r) = "f" + std::to_string(f) + "r" + std::to_string(r);
  }
  records.At(2, 6) = Variant::Null();
  XArrayDB array;
  array.ReDim(0, 99, 0, 0);
  for (int32_t r = 0; r < 100; ++r) array.Value(r, 0, "old" + std::to_string(r));
  // Searches the column before loading, so that the later search for "old1" would show an index
  // left over from the old contents.
  ASSERT_EQ(array.Find(0, 0, "old1"), 1);

  array.LoadRows(records);
  EXPECT_EQ(array.Count(1), 2);
  EXPECT_EQ(array.Count(2), 3);
  EXPECT_EQ(array.LowerBound(1), 0);
  EXPECT_EQ(array.LowerBound(2), 0);
  EXPECT_EQ(array.Value(0, 0).ToString(), "f1r5");
  EXPECT_EQ(array.Value(0, 2).ToString(), "f3r5");
  EXPECT_EQ(array.Value(1, 0).ToString(), "f1r6");
  // The Null was put at field 2, record 6, which is row 1, column 1. It must arrive as Null and
  // not as Empty.
  EXPECT_TRUE(array.Value(1, 1).IsNull());
  EXPECT_EQ(array.Find(0, 0, "old1"), -1);
  EXPECT_EQ(array.Find(0, 2, "f3r6"), 1);

  // Loading no records still sets the width: the rows are gone, but both fields remain as columns.
  array.LoadRows(com::SafeArray(0, 1, 0, -1));  // two fields, no records
  EXPECT_EQ(array.Count(1), 0);
  EXPECT_EQ(array.Count(2), 2);
  EXPECT_EQ(array.Find(0, 0, "f1r5"), -1);
}

class XArrayDBByNameTest : public ::testing::Test {
 protected:
  // Passes the arguments by position to Invoke as a method call. Property writes need another call
  // kind, so the tests make those through Invoke directly.
  Variant Call(std::string_view member, std::vector<Variant> args = {}) {
    return m_array->Invoke(member, com::CallKind::Method, args);
  }
  std::shared_ptr<XArrayDB> m_array = std::make_shared<XArrayDB>();
};

TEST_F(XArrayDBByNameTest, EveryMemberIsCallableByName) {
  // The lower-case name shows that members are found whatever their case.
  Call("redim", {0, 2, 0, 1});
  const char* keys[] = {"c", "a", "b"};
  for (int32_t r = 0; r < 3; ++r) {
    // For a property write the new value comes last, after the row and the column.
    std::vector<Variant> args{r, 0, keys[r]};
    m_array->Invoke("Value", com::CallKind::PropertyLet, args);
  }
  EXPECT_EQ(m_array->Get("Value", {1, 0}).ToString(), "a");
  // Without an argument Count gives the rows, 3 here, and not the 2 columns.
  EXPECT_EQ(Call("Count").ToLong(), 3);
  EXPECT_EQ(Call("Count", {2}).ToLong(), 2);
  EXPECT_EQ(Call("UpperBound", {1}).ToLong(), 2);
  EXPECT_EQ(Call("LowerBound", {2}).ToLong(), 0);
  EXPECT_EQ(Call("Find", {0, 0, "b"}).ToLong(), 2);
  // After the row come pairs of column and value: 2.5 into column 1, then "a" into column 0.
  Call("WriteRow", {1, 1, 2.5, 0, "a"});
  EXPECT_EQ(m_array->Get("Value", {1, 1}), Variant(2.5));

  // The first and last row are followed by column, order and type for each key. Order 0 sorts
  // ascending, and the 1 in the next call descending.
  Call("QuickSort", {0, 2, 0, 0, 0});
  EXPECT_EQ(ColumnText(*m_array), (std::vector<std::string>{"a", "b", "c"}));
  Call("QuickSort", {0, 2, 0, 1});  // the last key's type left out
  EXPECT_EQ(ColumnText(*m_array), (std::vector<std::string>{"c", "b", "a"}));

  Call("AppendRows");
  Call("InsertRows", {0, 2});
  // The column is then "", "", c, b, a, "", so row 4 is the a.
  Call("DeleteRows", {4});
  EXPECT_EQ(ColumnText(*m_array), (std::vector<std::string>{"", "", "c", "b", ""}));

  // One field by two records, which loads as one column with two rows.
  com::SafeArray records(0, 0, 0, 1);
  records.At(0, 0) = "x";
  records.At(0, 1) = "y";
  Call("LoadRows", {Variant(records)});
  EXPECT_EQ(ColumnText(*m_array), (std::vector<std::string>{"x", "y"}));
  // An Empty in place of the records is accepted and leaves no rows.
  Call("LoadRows", {Variant()});
  EXPECT_EQ(Call("Count").ToLong(), 0);
  Call("ReDim", {0, 0, 0, 0});
  Call("Clear");
  EXPECT_EQ(Call("Count", {2}).ToLong(), 0);
}

TEST_F(XArrayDBByNameTest, MissingAndUnsupportedArgumentsAreRefused) {
  Call("ReDim", {0, 1, 0, 1});
  EXPECT_COM_ERROR(Call("ReDim", {0, 1, 0}), com::vbErr::ArgumentNotOptional, "Argument not optional: upperColumn");
  // The last argument of a property write is the value, so 0 is the row and the column is what is
  // missing.
  std::vector<Variant> twoArgs{0, "v"};
  EXPECT_COM_ERROR(m_array->Invoke("Value", com::CallKind::PropertyLet, twoArgs), com::vbErr::ArgumentNotOptional,
                   "Argument not optional: column");
  // A column without its value is an incomplete pair and is refused. The QuickSort call after it
  // has rows but no key, so the key's column is named as missing.
  EXPECT_COM_ERROR(Call("WriteRow", {0, 1}), com::vbErr::ArgumentNotOptional, "Argument not optional: value");
  EXPECT_COM_ERROR(Call("QuickSort", {0, 1}), com::vbErr::ArgumentNotOptional, "Argument not optional: column");
  // One argument too many is an invalid call, a different code from one too few.
  EXPECT_COM_ERROR_HAS(Call("Find", {0, 0, "v", 1}), com::vbErr::InvalidCall, "Find takes");
  EXPECT_COM_ERROR_HAS(Call("LoadRows", {"text"}), com::vbErr::TypeMismatch, "");
}

}  // namespace
