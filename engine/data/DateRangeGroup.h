#pragma once
// The date ranges of one product-customer group of a price-list array, held as whole day numbers
// and sorted by start, so that whether one range meets any other row's range is answered in
// logarithmic time instead of by a scan of the whole group.
//
// Use: Add every row of the group, then ask OverlapsOther. The answer follows the overlap rule of
// the array check (ends inclusive, undated meets only undated) for dated ranges whose end is not
// before their start; IsWellFormed says whether the group holds only such ranges (or undated ones),
// so a caller can keep a row-by-row scan for the rest.

#include <cstdint>
#include <vector>

#include "platform/com/Date.h"

namespace OrvPriceListEx {

class DateRangeGroup {
 public:
  // A row's range; a zero start date makes it undated, whatever its end.
  void Add(int32_t row, com::Date start, com::Date end);
  // Whether every dated range added so far ends on or after its start.
  bool IsWellFormed() const { return m_bWellFormed; }
  // Whether the range from start to end meets the range of a row other than exceptRow; an undated
  // range asks for another undated row. Exact only while IsWellFormed and for a range that
  // IsWellFormedRange.
  bool OverlapsOther(int32_t exceptRow, com::Date start, com::Date end);
  // Undated, or dated with an end on or after its start (whole days).
  static bool IsWellFormedRange(com::Date start, com::Date end);

 private:
  struct Dated {
    int32_t start;
    int32_t end;
    int32_t row;
  };
  // The largest and second largest end among the first n sorted ranges, with the row of the first.
  struct TopEnds {
    int32_t end1;
    int32_t row1;
    int32_t end2;
  };
  void Prepare();

  std::vector<Dated> m_dated;
  std::vector<TopEnds> m_top;  // m_top[k]: over the first k + 1 ranges by start
  std::vector<int32_t> m_undatedRows;
  bool m_bWellFormed = true;
  bool m_bPrepared = false;
};

}  // namespace OrvPriceListEx
