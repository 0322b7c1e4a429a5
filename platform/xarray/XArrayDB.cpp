#include "platform/xarray/XArrayDB.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <new>
#include <numeric>
#include <string>
#include <unordered_map>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/xarray/ColumnIndex.h"

namespace xarray {
namespace {

constexpr const char* kSource = "XArrayDB";
// Below this many rows a walk of the column costs less than keeping an index of it.
constexpr int32_t kIndexMinRows = 32;

using Row = std::vector<com::Variant>;

const com::Variant& EmptyCell() {
  static const com::Variant empty;
  return empty;
}

std::string Bounds(int64_t lower, int64_t count) {
  return std::to_string(lower) + " To " + std::to_string(lower + count - 1);
}

[[noreturn]] void InvalidCall(const std::string& what) {
  throw com::Error(com::vbErr::InvalidCall, kSource, "Invalid procedure call or argument: " + what);
}

[[noreturn]] void OutOfRange(const std::string& what) {
  throw com::Error(com::vbErr::SubscriptOutOfRange, kSource, "Subscript out of range: " + what);
}

[[noreturn]] void OutOfMemory(const std::string& what) {
  throw com::Error(com::vbErr::OutOfMemory, kSource, "Out of memory: " + what);
}

int32_t CheckedCount(int64_t count, const std::string& what) {
  if (count > std::numeric_limits<int32_t>::max()) OutOfMemory(what + " would hold more than 2147483647 entries");
  return static_cast<int32_t>(std::max<int64_t>(count, 0));
}

// One key value of one row, converted once so that comparing never fails halfway through a sort.
// A text is a view: of the cell's own text where it stands (no row moves until the order is
// known), or of the text a conversion made, kept aside for the sort.
struct SortValue {
  // Null, NaN, number, text, object, cell error, array: the order CompareValues gives the kinds.
  enum Rank : uint8_t { Null, NaN, Number, Text, Object, ErrorCode, Array };
  Rank rank = Null;
  double number = 0;
  std::string_view text;
  // A text's first eight bytes as one number, in their order (missing bytes as 0): two texts
  // whose heads differ compare as their heads do, without reading the texts.
  uint64_t head = 0;
};

uint64_t HeadOf(std::string_view text) {
  uint64_t head = 0;
  for (size_t i = 0; i < 8; ++i) {
    head = head << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return head;
}

SortValue TextValue(std::string_view text) { return {SortValue::Text, 0, text, HeadOf(text)}; }

// The texts conversions made during one sort; a deque, so that they stay where they are.
using ConvertedTexts = std::deque<std::string>;

SortValue ConvertedText(ConvertedTexts& converted, std::string text) {
  return TextValue(converted.emplace_back(std::move(text)));
}

int CompareSortValues(const SortValue& a, const SortValue& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  switch (a.rank) {
    case SortValue::Number:
    case SortValue::ErrorCode: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case SortValue::Text: {
      if (a.head != b.head) return a.head < b.head ? -1 : 1;
      const int c = a.text.compare(b.text);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
  }
}

SortValue NumberValue(double number) {
  return std::isnan(number) ? SortValue{SortValue::NaN, 0, {}} : SortValue{SortValue::Number, number, {}};
}

SortValue DefaultValue(const com::Variant& value, bool emptyAsText) {
  switch (value.Type()) {
    case com::VarType::Null: return {};
    case com::VarType::Empty: return emptyAsText ? TextValue({}) : SortValue{SortValue::Number, 0, {}};
    case com::VarType::String: return TextValue(*value.IfString());
    case com::VarType::Long:
    case com::VarType::Double:
    case com::VarType::Boolean:
    case com::VarType::Date: return NumberValue(value.ToDouble());
    case com::VarType::Object: return {SortValue::Object, 0, {}};
    case com::VarType::Error: return {SortValue::ErrorCode, static_cast<double>(value.ToErrorValue().code), {}};
    default: return {SortValue::Array, 0, {}};
  }
}

SortValue TypedValue(const com::Variant& value, SortType type, ConvertedTexts& converted) {
  if (value.IsNull()) return {};
  switch (type) {
    case SortType::String: return ConvertedText(converted, value.ToString());
    case SortType::StringNoCase: return ConvertedText(converted, base::LowerCase(value.ToString()));
    case SortType::Number: return NumberValue(value.ToDouble());
    case SortType::Date: return NumberValue(value.ToDate().Value());
    case SortType::Default: break;
  }
  return DefaultValue(value, false);
}

int32_t ToInt(const com::Variant& value) { return value.ToLong(); }

[[noreturn]] void NotOptional(const char* name) {
  throw com::Error(com::vbErr::ArgumentNotOptional, kSource, std::string("Argument not optional: ") + name);
}

}  // namespace

struct XArrayDB::Impl {
  int32_t lowerRow = 0;
  int32_t lowerColumn = 0;
  int32_t columnCount = 0;
  std::vector<Row> rows;  // a row holds no cells until one is written, then the array's width
  // Indexes of searched columns, by column offset; dropped by anything that moves rows. An index
  // holds the rows before its count; the rows after it are added when the column is next searched.
  struct Indexed {
    ColumnIndex index;
    int32_t rows = 0;
  };
  mutable std::unordered_map<int32_t, Indexed> indexes;
  // One bit per column offset modulo 64, set for the indexed columns: a write to a column that
  // has no index, the common case, then costs no look-up.
  mutable uint64_t indexedBits = 0;
  static uint64_t BitOf(size_t column) { return uint64_t{1} << (column % 64); }
  void DropIndexes() {
    indexes.clear();
    indexedBits = 0;
  }

  int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }

  const com::Variant& Cell(size_t row, size_t column) const {
    const Row& cells = rows[row];
    return column < cells.size() ? cells[column] : EmptyCell();
  }

  std::string Shape() const {
    return "(" + Bounds(lowerRow, RowCount()) + ", " + Bounds(lowerColumn, columnCount) + ")";
  }

  size_t ColumnOffset(int32_t column, const char* member) const {
    const int64_t offset = static_cast<int64_t>(column) - lowerColumn;
    if (offset < 0 || offset >= columnCount) {
      OutOfRange(std::string(member) + ": column " + std::to_string(column) + " is outside the columns " +
                 Bounds(lowerColumn, columnCount));
    }
    return static_cast<size_t>(offset);
  }

  size_t RowOffset(int32_t row, const char* member) const {
    const int64_t offset = static_cast<int64_t>(row) - lowerRow;
    if (offset < 0 || offset >= RowCount()) {
      OutOfRange(std::string(member) + ": row " + std::to_string(row) + " is outside the rows " +
                 Bounds(lowerRow, RowCount()));
    }
    return static_cast<size_t>(offset);
  }

  std::pair<size_t, size_t> ElementOffset(int32_t row, int32_t column) const {
    const int64_t r = static_cast<int64_t>(row) - lowerRow;
    const int64_t c = static_cast<int64_t>(column) - lowerColumn;
    if (r < 0 || r >= RowCount() || c < 0 || c >= columnCount) [[unlikely]] {
      ElementOutOfRange(row, column);
    }
    return {static_cast<size_t>(r), static_cast<size_t>(c)};
  }

  // Kept out of line: every element access checks its bounds, and the message is rarely made.
  [[noreturn]] [[gnu::noinline]] [[gnu::cold]] void ElementOutOfRange(int32_t row, int32_t column) const {
    OutOfRange("element (" + std::to_string(row) + ", " + std::to_string(column) + ") is outside the array " + Shape());
  }

  // The index of a column, built on its first search. Rows appended since the last search are
  // added to it only at the next one, so that filling new rows costs nothing while the index is
  // not asked.
  ColumnIndex& IndexOf(size_t column) const {
    Indexed& indexed = indexes[static_cast<int32_t>(column)];
    indexedBits |= BitOf(column);
    if (indexed.rows == 0) indexed.index.Reserve(static_cast<size_t>(RowCount()));
    for (; indexed.rows < RowCount(); ++indexed.rows) indexed.index.Add(indexed.rows, Cell(indexed.rows, column));
    return indexed.index;
  }

  // Writes one element whose offsets have been checked: the step of Value and WriteRow, kept
  // small for the loaders, which write every cell of every row.
  void Put(size_t r, size_t c, com::Variant&& value) {
    Row& cells = rows[r];
    if (c >= cells.size()) {
      if (value.IsEmpty()) return;  // reads as Empty already
      Widen(r, c);
    }
    if ((indexedBits & BitOf(c)) != 0) [[unlikely]] {
      Reindex(r, c, value);
    }
    cells[c] = std::move(value);
  }

  // A row is written across, in no fixed order of columns: growing it to the array's width at
  // once spares growing it (and copying it) step by step. (r, c) names the cell being written.
  [[gnu::noinline]] void Widen(size_t r, size_t c) {
    try {
      Row& cells = rows[r];
      if (cells.empty()) {
        cells = Row(static_cast<size_t>(columnCount));  // a row's first write, made at its width at once
        return;
      }
      cells.resize(static_cast<size_t>(columnCount));
    } catch (const std::bad_alloc&) {
      WriteOutOfMemory(r, c);
    }
  }

  // Moves row r from its old value to the new one in the index of column c, if there is one.
  [[gnu::noinline]] void Reindex(size_t r, size_t c, const com::Variant& value) {
    const auto it = indexes.find(static_cast<int32_t>(c));
    if (it == indexes.end() || static_cast<int32_t>(r) >= it->second.rows) return;
    try {
      it->second.index.Remove(static_cast<int32_t>(r), rows[r][c]);
      it->second.index.Add(static_cast<int32_t>(r), value);
    } catch (const std::bad_alloc&) {
      DropIndexes();  // a half-updated index would give wrong answers; it is rebuilt on demand
      WriteOutOfMemory(r, c);
    }
  }

  [[noreturn]] void WriteOutOfMemory(size_t r, size_t c) const {
    OutOfMemory("Value (" + std::to_string(lowerRow + static_cast<int64_t>(r)) + ", " +
                std::to_string(lowerColumn + static_cast<int64_t>(c)) + ")");
  }

  // Asked for every row a loader appends, so the check is inline and the message out of line.
  void CheckRowsCanGrow(int64_t added, const char* member) const {
    if (static_cast<int64_t>(lowerRow) + RowCount() + added - 1 > std::numeric_limits<int32_t>::max()) [[unlikely]] {
      RowsOverflow(added, member);
    }
  }
  [[noreturn]] [[gnu::noinline]] [[gnu::cold]] static void RowsOverflow(int64_t added, const char* member) {
    throw com::Error(com::vbErr::Overflow, kSource,
                     std::string("Overflow: ") + member + " of " + std::to_string(added) +
                         " rows would take the last row past 2147483647");
  }
};

XArrayDB::XArrayDB() : m_pImpl(std::make_unique<Impl>()) {}
XArrayDB::~XArrayDB() = default;

void XArrayDB::Clear() {
  m_pImpl->rows.clear();
  m_pImpl->rows.shrink_to_fit();
  m_pImpl->lowerRow = 0;
  m_pImpl->lowerColumn = 0;
  m_pImpl->columnCount = 0;
  m_pImpl->DropIndexes();
}

void XArrayDB::ReDim(int32_t lowerRow, int32_t upperRow, int32_t lowerColumn, int32_t upperColumn) {
  Impl& a = *m_pImpl;
  if (lowerRow == std::numeric_limits<int32_t>::min() || lowerColumn == std::numeric_limits<int32_t>::min()) {
    InvalidCall("ReDim: a lower bound must be above -2147483648");
  }
  const std::string shape = "(" + std::to_string(lowerRow) + " To " + std::to_string(upperRow) + ", " +
                            std::to_string(lowerColumn) + " To " + std::to_string(upperColumn) + ")";
  const int32_t rowCount = CheckedCount(static_cast<int64_t>(upperRow) - lowerRow + 1, "ReDim " + shape);
  const int32_t columnCount = CheckedCount(static_cast<int64_t>(upperColumn) - lowerColumn + 1, "ReDim " + shape);
  try {
    std::vector<Row> rows(static_cast<size_t>(rowCount));
    const int64_t rowShift = static_cast<int64_t>(a.lowerRow) - lowerRow;  // old offset + shift = new offset
    const int64_t columnShift = static_cast<int64_t>(a.lowerColumn) - lowerColumn;
    const int64_t firstKept = std::max<int64_t>(0, -rowShift);
    const int64_t lastKept = std::min<int64_t>(a.RowCount(), rowCount - rowShift);  // exclusive, old offsets
    if (columnShift == 0) {
      // Moving rows cannot fail, so the array changes only once every allocation has been made.
      for (int64_t o = firstKept; o < lastKept; ++o) {
        Row& row = rows[static_cast<size_t>(o + rowShift)];
        row = std::move(a.rows[static_cast<size_t>(o)]);
        if (row.size() > static_cast<size_t>(columnCount)) row.resize(static_cast<size_t>(columnCount));
      }
    } else {
      for (int64_t o = firstKept; o < lastKept; ++o) {
        const Row& old = a.rows[static_cast<size_t>(o)];
        Row& row = rows[static_cast<size_t>(o + rowShift)];
        for (int64_t c = 0; c < static_cast<int64_t>(old.size()); ++c) {
          const int64_t target = c + columnShift;
          if (target < 0 || target >= columnCount || old[static_cast<size_t>(c)].IsEmpty()) continue;
          if (row.size() <= static_cast<size_t>(target)) row.resize(static_cast<size_t>(target) + 1);
          row[static_cast<size_t>(target)] = old[static_cast<size_t>(c)];
        }
      }
    }
    a.rows = std::move(rows);
  } catch (const std::bad_alloc&) {
    OutOfMemory("ReDim " + shape);
  }
  a.lowerRow = lowerRow;
  a.lowerColumn = lowerColumn;
  a.columnCount = columnCount;
  a.DropIndexes();
}

const com::Variant& XArrayDB::Value(int32_t row, int32_t column) const {
  const auto [r, c] = m_pImpl->ElementOffset(row, column);
  return m_pImpl->Cell(r, c);
}

std::span<const com::Variant> XArrayDB::RowCells(int32_t row) const {
  const Impl& a = *m_pImpl;
  const int64_t r = static_cast<int64_t>(row) - a.lowerRow;
  if (r < 0 || r >= a.RowCount() || a.columnCount == 0) [[unlikely]] {
    a.ElementOutOfRange(row, a.lowerColumn);
  }
  return a.rows[static_cast<size_t>(r)];
}

void XArrayDB::Value(int32_t row, int32_t column, com::Variant value) {
  const auto [r, c] = m_pImpl->ElementOffset(row, column);
  m_pImpl->Put(r, c, std::move(value));
}

void XArrayDB::WriteRow(int32_t row, std::span<RowCell> cells) {
  Impl& a = *m_pImpl;
  if (cells.empty()) return;
  const int64_t r = static_cast<int64_t>(row) - a.lowerRow;
  if (r < 0 || r >= a.RowCount()) [[unlikely]] {
    a.ElementOutOfRange(row, cells.front().column);
  }
  for (const RowCell& cell : cells) {
    const int64_t c = static_cast<int64_t>(cell.column) - a.lowerColumn;
    if (c < 0 || c >= a.columnCount) [[unlikely]] {
      a.ElementOutOfRange(row, cell.column);
    }
  }
  for (RowCell& cell : cells) {
    a.Put(static_cast<size_t>(r), static_cast<size_t>(static_cast<int64_t>(cell.column) - a.lowerColumn),
          std::move(cell.value));
  }
}

void XArrayDB::AppendRows(int32_t count) {
  Impl& a = *m_pImpl;
  if (count < 0) InvalidCall("AppendRows: count " + std::to_string(count) + " is negative");
  a.CheckRowsCanGrow(count, "AppendRows");
  try {
    if (count == 1) {
      a.rows.emplace_back();  // the loaders' step, without the general resize
    } else {
      a.rows.resize(a.rows.size() + static_cast<size_t>(count));
    }
  } catch (const std::bad_alloc&) {
    OutOfMemory("AppendRows of " + std::to_string(count) + " rows");
  }
}

void XArrayDB::InsertRows(int32_t index, int32_t count) {
  Impl& a = *m_pImpl;
  if (count < 0) InvalidCall("InsertRows: count " + std::to_string(count) + " is negative");
  const int64_t offset = static_cast<int64_t>(index) - a.lowerRow;
  if (offset < 0 || offset > a.RowCount()) {
    OutOfRange("InsertRows: row " + std::to_string(index) + " is outside the rows " + Bounds(a.lowerRow, a.RowCount()) +
               " and not the row after the last");
  }
  a.CheckRowsCanGrow(count, "InsertRows");
  try {
    a.rows.insert(a.rows.begin() + offset, static_cast<size_t>(count), Row());
  } catch (const std::bad_alloc&) {
    OutOfMemory("InsertRows of " + std::to_string(count) + " rows");
  }
  if (count > 0) a.DropIndexes();
}

void XArrayDB::DeleteRows(int32_t index, int32_t count) {
  Impl& a = *m_pImpl;
  if (count < 0) InvalidCall("DeleteRows: count " + std::to_string(count) + " is negative");
  const int64_t offset = static_cast<int64_t>(index) - a.lowerRow;
  if (offset < 0 || offset + count > a.RowCount() || (count == 0 && offset > a.RowCount())) {
    OutOfRange("DeleteRows: rows " + std::to_string(index) + " To " +
               std::to_string(static_cast<int64_t>(index) + count - 1) + " are not all inside the rows " +
               Bounds(a.lowerRow, a.RowCount()));
  }
  a.rows.erase(a.rows.begin() + offset, a.rows.begin() + offset + count);
  if (count > 0) a.DropIndexes();
}

int32_t XArrayDB::Count(int dimension) const {
  if (dimension == 1) return m_pImpl->RowCount();
  if (dimension == 2) return m_pImpl->columnCount;
  OutOfRange("Count: dimension " + std::to_string(dimension) + " (the array has dimensions 1 and 2)");
}

int32_t XArrayDB::LowerBound(int dimension) const {
  if (dimension == 1) return m_pImpl->lowerRow;
  if (dimension == 2) return m_pImpl->lowerColumn;
  OutOfRange("LowerBound: dimension " + std::to_string(dimension) + " (the array has dimensions 1 and 2)");
}

int32_t XArrayDB::UpperBound(int dimension) const {
  if (dimension == 1) return m_pImpl->lowerRow + m_pImpl->RowCount() - 1;
  if (dimension == 2) return m_pImpl->lowerColumn + m_pImpl->columnCount - 1;
  OutOfRange("UpperBound: dimension " + std::to_string(dimension) + " (the array has dimensions 1 and 2)");
}

int32_t XArrayDB::Find(int32_t startRow, int32_t column, const com::Variant& value) const {
  const Impl& a = *m_pImpl;
  const size_t c = a.ColumnOffset(column, "Find");
  const int64_t start = std::max<int64_t>(0, static_cast<int64_t>(startRow) - a.lowerRow);
  if (start >= a.RowCount()) return -1;
  if (a.RowCount() >= kIndexMinRows && ColumnIndex::CanAnswer(value)) {
    const int32_t found = a.IndexOf(c).FindFrom(static_cast<int32_t>(start), value,
                                                [&a, c](int32_t row) -> const com::Variant& { return a.Cell(row, c); });
    return found < 0 ? -1 : a.lowerRow + found;
  }
  for (size_t r = static_cast<size_t>(start); r < a.rows.size(); ++r) {
    if (com::CompareValues(a.Cell(r, c), value) == std::weak_ordering::equivalent) {
      return a.lowerRow + static_cast<int32_t>(r);
    }
  }
  return -1;
}

void XArrayDB::QuickSort(int32_t firstRow, int32_t lastRow, std::span<const SortKey> keys) {
  Impl& a = *m_pImpl;
  if (keys.empty()) InvalidCall("QuickSort: no sort key given");
  std::vector<size_t> columns;
  for (const SortKey& key : keys) {
    columns.push_back(a.ColumnOffset(key.column, "QuickSort"));
    if (key.order != SortOrder::Ascending && key.order != SortOrder::Descending) {
      InvalidCall("QuickSort: sort order " + std::to_string(static_cast<int32_t>(key.order)) + " of column " +
                  std::to_string(key.column) + " (0 ascending, 1 descending)");
    }
    if (static_cast<int32_t>(key.type) < 0 || static_cast<int32_t>(key.type) > static_cast<int32_t>(SortType::Date)) {
      InvalidCall("QuickSort: sort type " + std::to_string(static_cast<int32_t>(key.type)) + " of column " +
                  std::to_string(key.column) + " (0 to 4)");
    }
  }
  if (static_cast<int64_t>(lastRow) == static_cast<int64_t>(firstRow) - 1) return;
  if (lastRow < firstRow) {
    InvalidCall("QuickSort: rows " + std::to_string(firstRow) + " To " + std::to_string(lastRow) + " are reversed");
  }
  const size_t first = a.RowOffset(firstRow, "QuickSort");
  const size_t last = a.RowOffset(lastRow, "QuickSort");
  const size_t count = last - first + 1;

  ConvertedTexts converted;
  std::vector<std::vector<SortValue>> values(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    const size_t c = columns[k];
    bool emptyAsText = false;
    if (keys[k].type == SortType::Default) {
      for (size_t r = first; r <= last && !emptyAsText; ++r) emptyAsText = a.Cell(r, c).IsString();
    }
    values[k].reserve(count);
    for (size_t r = first; r <= last; ++r) {
      const com::Variant& cell = a.Cell(r, c);
      try {
        values[k].push_back(keys[k].type == SortType::Default ? DefaultValue(cell, emptyAsText)
                                                              : TypedValue(cell, keys[k].type, converted));
      } catch (const com::Error& e) {
        throw com::Error(e.Number(), kSource,
                         e.Description() + " (QuickSort: the value at row " +
                             std::to_string(a.lowerRow + static_cast<int64_t>(r)) + ", column " +
                             std::to_string(keys[k].column) + ")");
      }
    }
  }

  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int c = CompareSortValues(values[k][x], values[k][y]);
      if (keys[k].order == SortOrder::Descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });

  std::vector<Row> sorted(count);
  for (size_t i = 0; i < count; ++i) sorted[i] = std::move(a.rows[first + order[i]]);
  std::move(sorted.begin(), sorted.end(), a.rows.begin() + static_cast<std::ptrdiff_t>(first));
  a.DropIndexes();
}

void XArrayDB::LoadRows(const com::SafeArray& fieldsByRecords) {
  Impl& a = *m_pImpl;
  const int32_t fields = fieldsByRecords.Count(1);
  const int32_t records = fieldsByRecords.Count(2);
  std::vector<Row> rows;
  try {
    rows.resize(static_cast<size_t>(records));
    for (int32_t r = 0; r < records; ++r) {
      Row& row = rows[static_cast<size_t>(r)];
      row.reserve(static_cast<size_t>(fields));
      for (int32_t f = 0; f < fields; ++f) {
        row.push_back(fieldsByRecords.At(fieldsByRecords.LBound(1) + f, fieldsByRecords.LBound(2) + r));
      }
    }
  } catch (const std::bad_alloc&) {
    OutOfMemory("LoadRows of " + std::to_string(records) + " records of " + std::to_string(fields) + " fields");
  }
  a.rows = std::move(rows);
  a.lowerRow = 0;
  a.lowerColumn = 0;
  a.columnCount = fields;
  a.DropIndexes();
}

const com::MemberTable& XArrayDB::Members() const {
  using T = XArrayDB;
  using com::Arg;
  using com::Args;
  using com::OptArg;
  using com::Variant;
  static const auto table =
      com::DispatchTable<T>()
          .Method("Clear",
                  [](T& x, Args) {
                    x.Clear();
                    return Variant();
                  })
          .Method("ReDim",
                  [](T& x, Args args) {
                    x.ReDim(ToInt(Arg(args, 0, "lowerRow")), ToInt(Arg(args, 1, "upperRow")),
                            ToInt(Arg(args, 2, "lowerColumn")), ToInt(Arg(args, 3, "upperColumn")));
                    return Variant();
                  })
          .Get("Value",
               [](T& x, Args args) { return x.Value(ToInt(Arg(args, 0, "row")), ToInt(Arg(args, 1, "column"))); })
          .Let("Value",
               [](T& x, Args args) {
                 // The value comes last, so a call with two arguments lacks the column, not the value.
                 if (args.size() < 3) NotOptional(args.size() < 2 ? "row" : "column");
                 x.Value(ToInt(args[0]), ToInt(args[1]), args[2]);
               })
          .Method("WriteRow",
                  [](T& x, Args args) {
                    // WriteRow(row, column, value, column, value, ...): a column without its value
                    // is refused rather than written as Empty.
                    const int32_t row = ToInt(Arg(args, 0, "row"));
                    if (args.size() % 2 == 0) NotOptional("value");
                    std::vector<RowCell> cells;
                    for (size_t i = 1; i + 1 < args.size(); i += 2)
                      cells.push_back(RowCell{ToInt(args[i]), args[i + 1]});
                    x.WriteRow(row, cells);
                    return Variant();
                  })
          .Method("AppendRows",
                  [](T& x, Args args) {
                    x.AppendRows(ToInt(OptArg(args, 0, 1)));
                    return Variant();
                  })
          .Method("InsertRows",
                  [](T& x, Args args) {
                    x.InsertRows(ToInt(Arg(args, 0, "index")), ToInt(OptArg(args, 1, 1)));
                    return Variant();
                  })
          .Method("DeleteRows",
                  [](T& x, Args args) {
                    x.DeleteRows(ToInt(Arg(args, 0, "index")), ToInt(OptArg(args, 1, 1)));
                    return Variant();
                  })
          .Get("Count", [](T& x, Args args) { return Variant(x.Count(ToInt(OptArg(args, 0, 1)))); })
          .Get("LowerBound", [](T& x, Args args) { return Variant(x.LowerBound(ToInt(Arg(args, 0, "dimension")))); })
          .Get("UpperBound", [](T& x, Args args) { return Variant(x.UpperBound(ToInt(Arg(args, 0, "dimension")))); })
          .Method("Find",
                  [](T& x, Args args) {
                    // Only the equality search is offered; an order or comparison argument would be
                    // silently ignored, so it is refused.
                    if (args.size() > 3) InvalidCall("Find takes a start row, a column and a value only");
                    return Variant(
                        x.Find(ToInt(Arg(args, 0, "startRow")), ToInt(Arg(args, 1, "column")), Arg(args, 2, "value")));
                  })
          .Method("QuickSort",
                  [](T& x, Args args) {
                    // QuickSort(firstRow, lastRow, column, order, type, column, order, type, ...);
                    // the order and type of the last key may be left out.
                    const int32_t first = ToInt(Arg(args, 0, "firstRow"));
                    const int32_t last = ToInt(Arg(args, 1, "lastRow"));
                    std::vector<SortKey> keys;
                    for (size_t i = 2; i < args.size(); i += 3) {
                      keys.push_back(SortKey{ToInt(args[i]), static_cast<SortOrder>(ToInt(OptArg(args, i + 1, 0))),
                                             static_cast<SortType>(ToInt(OptArg(args, i + 2, 0)))});
                    }
                    if (keys.empty()) NotOptional("column");
                    x.QuickSort(first, last, keys);
                    return Variant();
                  })
          .Method("LoadRows", [](T& x, Args args) {
            const Variant& source = Arg(args, 0, "fieldsByRecords");
            // An empty result may come back as Empty instead of an array without records.
            if (source.IsEmpty()) {
              x.Clear();
            } else {
              x.LoadRows(source.Array());
            }
            return Variant();
          });
  return table;
}

}  // namespace xarray
