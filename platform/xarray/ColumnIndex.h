#pragma once
// The rows of one column of an XArrayDB grouped by value, so that a search for a value finds its
// first row from a start row without walking the column. It answers exactly as a walk that tests
// each cell with com::CompareValues would, for every value it can answer at all (CanAnswer):
// Empty counts as "" against text and as 0 against numbers, numbers compare by value whatever
// their type (Long, Double, Boolean, Date), and a NaN is equivalent to every number. Objects,
// cell errors and arrays are not grouped; a search for one of them walks the column.
// Texts are grouped by their hash, not by a copy of each: a search checks the cells of the rows
// it finds against the text, so texts whose hashes collide are told apart.
// Internal to the library: rows are offsets from the array's first row.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/Variant.h"

namespace xarray {

class ColumnIndex {
 public:
  // Whether FindFrom can answer a search for this value.
  static bool CanAnswer(const com::Variant& value);
  // The column's cell at a row.
  using CellAt = std::function<const com::Variant&(int32_t row)>;

  // Room for this many distinct values, so that indexing a whole column does not rehash on the way.
  void Reserve(size_t values) { m_text.reserve(values); }
  void Add(int32_t row, const com::Variant& value);
  void Remove(int32_t row, const com::Variant& value);

  // The first row at or after start whose value is equivalent to value, or -1 when none.
  // The value must be one that CanAnswer accepts.
  int32_t FindFrom(int32_t start, const com::Variant& value, const CellAt& cellAt) const;

 private:
  // The rows of one value in ascending order. Most values of a searched column stand in one row,
  // so the first row is held in place and only the others take memory of their own.
  class RowSet {
   public:
    bool Empty() const { return m_first < 0; }
    void Insert(int32_t row);
    void Erase(int32_t row);
    // The first row at or after start for which accept is true, or -1.
    template <class Accept>
    int32_t FirstFrom(int32_t start, Accept accept) const {
      if (m_first >= start && accept(m_first)) return m_first;
      for (auto at = std::lower_bound(m_more.begin(), m_more.end(), start); at != m_more.end(); ++at) {
        if (accept(*at)) return *at;
      }
      return -1;
    }
    int32_t FirstFrom(int32_t start) const {
      return FirstFrom(start, [](int32_t) { return true; });
    }

   private:
    int32_t m_first = -1;
    std::vector<int32_t> m_more;  // the rows after the first, ascending
  };
  static size_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

  RowSet* SetFor(const com::Variant& value, bool create);

  std::unordered_map<size_t, RowSet> m_text;  // by the hash of the text
  std::unordered_map<double, RowSet> m_numbers;
  RowSet m_empty;
  RowSet m_null;
  RowSet m_nan;
};

}  // namespace xarray
