#pragma once
// The company settings the engine reads, from the company database's settings table, with
// defaults: StockValueDecimals 2, StockCostKind "STANDARD", SopProductCheck and PopProductCheck 1.

#include <cstdint>
#include <string>

#include "platform/com/Dispatch.h"

namespace contracts {

class ErpSettings : public com::Dispatch {
 public:
  virtual int16_t StockValueDecimals() const = 0;
  // "STANDARD", "CURRENT", "LAST" or "EXPECTED" (upper case).
  virtual std::string StockCostKind() const = 0;
  // What to do with an unknown product: 1 ask, 2 refuse, anything else accept.
  virtual int32_t SopProductCheck() const = 0;
  virtual int32_t PopProductCheck() const = 0;
  // The texts the currency check of a price-list header passes on (see CurrencyChecker):
  // 1 the name column, 2 the code column, 3 the caption of the code, 4 the table.
  virtual std::string CurrencyCheckText1() const = 0;
  virtual std::string CurrencyCheckText2() const = 0;
  virtual std::string CurrencyCheckText3() const = 0;
  virtual std::string CurrencyCheckText4() const = 0;
};

}  // namespace contracts
