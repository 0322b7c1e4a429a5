/*
 * Keeps the rows of a column in hash maps and answers a search by merging the groups that compare
 * equal to the key. Add and Remove find a row's single group through SetFor, whereas FindFrom may
 * ask several groups and takes the lowest row. The value alone locates the group, so a row has to
 * be removed with the value it was added under.
 */
#include "platform/xarray/ColumnIndex.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace xarray {
namespace {

bool IsNumberKind(com::VarType type) {
  return type == com::VarType::Long || type == com::VarType::Double || type == com::VarType::Boolean ||
         type == com::VarType::Date;
}

// A null pointer stands for a value that has no group, and gives the same -1 as a group without a
// matching row.
template <class Rows>
int32_t FirstFrom(const Rows* rows, int32_t start) {
  return rows == nullptr ? -1 : rows->FirstFrom(start);
}

// Skips the -1 of groups without a match: {-1, 7, 3} gives 3, and -1 comes back only when no
// candidate is a row.
int32_t Earliest(std::initializer_list<int32_t> candidates) {
  int32_t best = -1;
  for (const int32_t row : candidates) {
    if (row >= 0 && (best < 0 || row < best)) best = row;
  }
  return best;
}

}  // namespace

void ColumnIndex::RowSet::Insert(int32_t row) {
  if (m_first < 0) {
    m_first = row;
    return;
  }
  if (row == m_first) return;
  // The displaced first row goes on to be placed among the others: 2 inserted into 5, 8 becomes
  // the first, and 5 then goes in before 8.
  if (row < m_first) std::swap(row, m_first);
  // Rows come in ascending order when a column is indexed, so the place is nearly always the end.
  if (m_more.empty() || m_more.back() < row) {
    m_more.push_back(row);
    return;
  }
  // The last row is at least this one here, so lower_bound stops on an element and *at can be
  // read.
  const auto at = std::lower_bound(m_more.begin(), m_more.end(), row);
  if (*at != row) m_more.insert(at, row);
}

void ColumnIndex::RowSet::Erase(int32_t row) {
  if (row == m_first) {
    if (m_more.empty()) {
      m_first = -1;
    } else {
      m_first = m_more.front();
      m_more.erase(m_more.begin());
    }
    return;
  }
  const auto at = std::lower_bound(m_more.begin(), m_more.end(), row);
  if (at != m_more.end() && *at == row) m_more.erase(at);
}

bool ColumnIndex::CanAnswer(const com::Variant& value) {
  const com::VarType type = value.Type();
  if (type == com::VarType::Empty || type == com::VarType::Null || type == com::VarType::String) return true;
  // A NaN key would match every number group, which one look-up by key cannot deliver.
  return IsNumberKind(type) && !std::isnan(value.ToDouble());
}

ColumnIndex::RowSet* ColumnIndex::SetFor(const com::Variant& value, bool create) {
  const com::VarType type = value.Type();
  if (type == com::VarType::Empty) return &m_empty;
  if (type == com::VarType::Null) return &m_null;
  if (const auto text = value.IfString()) {
    const size_t hash = HashOf(*text);
    if (create) return &m_text[hash];
    const auto it = m_text.find(hash);
    return it == m_text.end() ? nullptr : &it->second;
  }
  if (IsNumberKind(type)) {
    const double number = value.ToDouble();
    // NaN is unequal to itself, so as a map key it could never be found again.
    if (std::isnan(number)) return &m_nan;
    if (create) return &m_numbers[number];
    const auto it = m_numbers.find(number);
    return it == m_numbers.end() ? nullptr : &it->second;
  }
  // Objects, cell errors and arrays never equal any value a search through the index asks for.
  return nullptr;
}

void ColumnIndex::Add(int32_t row, const com::Variant& value) {
  if (RowSet* rows = SetFor(value, true)) rows->Insert(row);
}

void ColumnIndex::Remove(int32_t row, const com::Variant& value) {
  RowSet* rows = SetFor(value, false);
  if (rows == nullptr) return;
  rows->Erase(row);
  // Drop emptied groups so that a column whose values keep changing does not grow without end.
  if (rows->Empty()) {
    // Erasing the group destroys the set that rows points to, so rows must not be used afterwards.
    if (const auto text = value.IfString()) {
      m_text.erase(HashOf(*text));
    } else if (rows != &m_empty && rows != &m_null && rows != &m_nan) {
      m_numbers.erase(value.ToDouble());
    }
  }
}

int32_t ColumnIndex::FindFrom(int32_t start, const com::Variant& value, const CellAt& cellAt) const {
  // The first row from start on whose text is key; the rows of a hash hold other texts only when
  // hashes collide.
  auto textRow = [&](std::string_view key) {
    const auto it = m_text.find(HashOf(key));
    if (it == m_text.end()) return -1;
    // The dereference relies on each row of a text group still holding a text in its cell, so the
    // index has to follow every write.
    return it->second.FirstFrom(start, [&](int32_t row) { return *cellAt(row).IfString() == key; });
  };
  auto number = [this](double key) {
    const auto it = m_numbers.find(key);
    return it == m_numbers.end() ? nullptr : &it->second;
  };
  const com::VarType type = value.Type();
  if (type == com::VarType::Null) return FirstFrom(&m_null, start);
  if (type == com::VarType::Empty) {
    // With "" in row 4, 0 in row 6 and Empty in row 9, a search from 0 gives 4 and one from 5
    // gives 6.
    return Earliest({FirstFrom(&m_empty, start), textRow(""), FirstFrom(number(0.0), start), FirstFrom(&m_nan, start)});
  }
  if (const auto key = value.IfString()) {
    return Earliest({textRow(*key), key->empty() ? FirstFrom(&m_empty, start) : -1});
  }
  const double key = value.ToDouble();
  return Earliest(
      {FirstFrom(number(key), start), FirstFrom(&m_nan, start), key == 0.0 ? FirstFrom(&m_empty, start) : -1});
}

}  // namespace xarray
