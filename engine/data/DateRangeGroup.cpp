#include "engine/data/DateRangeGroup.h"

#include <algorithm>
#include <limits>

namespace OrvPriceListEx {

bool DateRangeGroup::IsWellFormedRange(com::Date start, com::Date end) {
  return start.IsZero() || end.WholeDays() >= start.WholeDays();
}

void DateRangeGroup::Add(int32_t row, com::Date start, com::Date end) {
  m_bPrepared = false;
  if (start.IsZero()) {
    m_undatedRows.push_back(row);
    return;
  }
  if (!IsWellFormedRange(start, end)) m_bWellFormed = false;
  m_dated.push_back(Dated{start.WholeDays(), end.WholeDays(), row});
}

void DateRangeGroup::Prepare() {
  std::sort(m_dated.begin(), m_dated.end(), [](const Dated& a, const Dated& b) { return a.start < b.start; });
  m_top.clear();
  m_top.reserve(m_dated.size());
  TopEnds top{std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::min()};
  for (const Dated& d : m_dated) {
    if (d.end > top.end1) {
      top.end2 = top.end1;
      top.end1 = d.end;
      top.row1 = d.row;
    } else if (d.end > top.end2) {
      top.end2 = d.end;
    }
    m_top.push_back(top);
  }
  m_bPrepared = true;
}

bool DateRangeGroup::OverlapsOther(int32_t exceptRow, com::Date start, com::Date end) {
  if (start.IsZero()) {
    // Rows are unique, so another undated row exists when there are two, or one that is not ours.
    return m_undatedRows.size() > 1 || (m_undatedRows.size() == 1 && m_undatedRows.front() != exceptRow);
  }
  if (!m_bPrepared) Prepare();
  const int32_t startDay = start.WholeDays();
  const int32_t endDay = end.WholeDays();
  // Ranges starting on or before our end meet us when one of them ends on or after our start.
  const auto after = std::upper_bound(m_dated.begin(), m_dated.end(), endDay,
                                      [](int32_t day, const Dated& d) { return day < d.start; });
  if (after == m_dated.begin()) return false;
  const TopEnds& top = m_top[static_cast<size_t>(after - m_dated.begin() - 1)];
  const int32_t otherEnd = top.row1 != exceptRow ? top.end1 : top.end2;
  return otherEnd >= startDay;
}

}  // namespace OrvPriceListEx
