#pragma once
// The ERP's table names, as the company database configures them (with defaults). Every name is
// a plain identifier (letters, digits, "_", "."), checked when it is read, so it can be put into
// a statement text.

#include <string>

#include "platform/com/Dispatch.h"

namespace contracts {

class ErpTableNames : public com::Dispatch {
 public:
  virtual std::string SopPriceTable() const = 0;
  virtual std::string PopPriceTable() const = 0;
  virtual std::string CustomerTable() const = 0;  // columns customer, name
  virtual std::string StockTable() const = 0;
  virtual std::string OpServiceTable() const = 0;
  virtual std::string PoServiceTable() const = 0;
  // The tables behind the checkers (not used by the engine's statements).
  virtual std::string SupplierTable() const = 0;  // columns supplier, name
  virtual std::string UnitTable() const = 0;      // column unit_code
  virtual std::string CurrencyTable() const = 0;  // columns code, name
};

}  // namespace contracts
