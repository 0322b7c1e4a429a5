#pragma once
// XArrayDB: a two-dimensional array of Variants with movable bounds, as the data classes, the
// collation and the dialogs use it: clear, re-dimension, read and write an element, write a
// row's cells at once, append, insert and delete rows, count, find a value in a column from a
// start row, sort a range of rows by a list of keys, and load rows from a two-dimensional value
// array. Cells never written read as Empty. Callable by member name as well. Errors name the
// member and the indices: "Subscript out of range" (9) for an element, row or column outside the
// bounds, "Invalid procedure call or argument" (5) for a negative count or a reversed range.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace xarray {

enum class SortOrder : int32_t { Ascending = 0, Descending = 1 };
// Default compares as CompareValues does (numbers by value, text by character codes); String
// compares the text forms; StringNoCase ignores case; Number and Date compare numerically.
enum class SortType : int32_t { Default = 0, String = 1, StringNoCase = 2, Number = 3, Date = 4 };

// One cell of a row written in one call: its column and the value it takes.
struct RowCell {
  int32_t column = 0;
  com::Variant value;
};

struct SortKey {
  int32_t column = 0;
  SortOrder order = SortOrder::Ascending;
  SortType type = SortType::Default;
};

class XArrayDB : public com::Dispatch {
 public:
  XArrayDB();
  ~XArrayDB() override;
  std::string_view TypeName() const override { return "XArrayDB"; }

  // Drops all content: no rows and no columns.
  void Clear();
  // Rows lowerRow..upperRow by columns lowerColumn..upperColumn, keeping the values that stay
  // inside at their indices; an upper bound below its lower bound gives no rows (or columns).
  // Fails with "Out of memory" (7), the array unchanged, when the size cannot be had.
  void ReDim(int32_t lowerRow, int32_t upperRow, int32_t lowerColumn, int32_t upperColumn);

  // The element at (row, column); fails with "Subscript out of range" (9) outside the bounds.
  const com::Variant& Value(int32_t row, int32_t column) const;
  void Value(int32_t row, int32_t column, com::Variant value);
  // The cells of a row from the first column, as far as the row has been written: the cells
  // after them read as Empty. For a walk that reads many cells of each row; valid until the
  // array changes. Fails as Value does for a row outside the bounds.
  std::span<const com::Variant> RowCells(int32_t row) const;
  // Writes the cells into the row in their order, each as Value(row, column, value) would, in
  // one call: loaders fill whole rows, and a call per cell costs more than the cell itself. The
  // row and every column are checked first, so a cell outside the bounds fails as Value fails
  // for the first such cell, and nothing is written; no cells, nothing. The values are moved from.
  void WriteRow(int32_t row, std::span<RowCell> cells);

  // Rows appended after the last row, inserted before row index (up to the last row + 1), or
  // deleted from row index on; new rows read as Empty. The deleted rows must all exist.
  void AppendRows(int32_t count = 1);
  void InsertRows(int32_t index, int32_t count = 1);
  void DeleteRows(int32_t index, int32_t count = 1);

  // Count(1) is the number of rows, Count(2) of columns; the bounds likewise (with no rows the
  // upper bound is the lower bound - 1). Another dimension fails with error 9.
  int32_t Count(int dimension) const;
  int32_t LowerBound(int dimension) const;
  int32_t UpperBound(int dimension) const;

  // The first row from startRow on whose element in column equals value (CompareValues), or -1.
  // A start row before the first row searches from the first row; one past the last finds
  // nothing. The column must be inside the bounds. Repeated searches of a column are answered
  // from an index of that column, with the same results.
  int32_t Find(int32_t startRow, int32_t column, const com::Variant& value) const;

  // Sorts rows firstRow..lastRow by the keys, the first key first; rows with equal keys keep
  // their order. lastRow = firstRow - 1 is an empty range. Every key value is converted before
  // any row moves, so a value that cannot be compared as its key's type (Type mismatch, 13,
  // naming the cell) leaves the array as it was. Default puts Empty with the text when the
  // column holds text in the range and with the numbers otherwise, since CompareValues counts it
  // as both.
  void QuickSort(int32_t firstRow, int32_t lastRow, std::span<const SortKey> keys);

  // Replaces the content with the rows of a value array given fields by records (as a
  // recordset's GetRows gives it): record r becomes row r, field f column f, bounds from 0.
  // An array with no records gives no rows (and as many columns as it has fields).
  void LoadRows(const com::SafeArray& fieldsByRecords);

 protected:
  const com::MemberTable& Members() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace xarray
