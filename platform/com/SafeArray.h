#pragma once
// A two-dimensional array of Variants with its own lower and upper bounds per dimension, as the
// spreadsheet (bounds from 1) and the database layer (bounds from 0) hand them out.

#include <cstdint>
#include <vector>

#include "platform/com/Variant.h"

namespace com {

class SafeArray {
 public:
  SafeArray() = default;
  // An array of rows lower1..upper1 by columns lower2..upper2; an upper bound below its lower
  // bound gives an empty dimension.
  SafeArray(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2);

  int32_t LBound(int dimension) const { return dimension == 1 ? m_lLower1 : m_lLower2; }
  int32_t UBound(int dimension) const;
  int32_t Count(int dimension) const { return dimension == 1 ? m_lCount1 : m_lCount2; }

  // The element at (i, j); fails with "Subscript out of range" (9) outside the bounds.
  Variant& At(int32_t i, int32_t j);
  const Variant& At(int32_t i, int32_t j) const;

 private:
  size_t Offset(int32_t i, int32_t j) const;

  int32_t m_lLower1 = 0;
  int32_t m_lCount1 = 0;
  int32_t m_lLower2 = 0;
  int32_t m_lCount2 = 0;
  std::vector<Variant> m_aCells;  // row by row
};

}  // namespace com
