#pragma once
// One range of a range list, taken once and then read by row: a list's columns are read for
// every row, and finding the range by its name for each cell would cost more than the read.

#include <cstdint>
#include <string>

#include "platform/com/Date.h"

namespace contracts {

class IrColumn {
 public:
  virtual ~IrColumn() = default;

  // As IrList's reads of the range by name, with the same results and the same errors; the
  // column follows the name when the sheet's names change after it was taken.
  virtual bool GetText(std::string& value, int32_t lRow) = 0;
  virtual bool GetNumber(double& value, int32_t lRow) = 0;
  virtual bool GetDate(com::Date& value, int32_t lRow) = 0;
};

}  // namespace contracts
