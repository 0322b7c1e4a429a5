#pragma once
// Reads one stock item of the ERP (the stock table) by its code: description, price, unit and
// the cost of the company's cost kind.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lookup/ErpLookup.h"

namespace contracts {
class ErpConnection;
}

namespace OrvPriceListEx {

class clsStockD {
 public:
  clsStockD();
  ~clsStockD();

  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection and gives it to the statement. The prepared statement stays as it is.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  const std::string& Unit() const { return m_sUnit; }
  void Unit(std::string value) { m_sUnit = std::move(value); }
  double cost() const { return m_dCost; }
  double price() const { return m_dPrice; }
  const std::string& Description() const { return m_sDescription; }
  const std::string& product() const { return m_sProduct; }
  // Refuses a code of more than 20 characters (vbObjectError + 7001, source
  // "ValidateHeaderLengths", "product too long"); the old code stays. Taken into the room the
  // last code left: a sheet gives one per row.
  void product(std::string_view value);
  // True and the values filled when the code is a stock item; false and the values unchanged
  // when not.
  bool ReadIt();
  // Prepares the read once: the cost column follows the company's StockCostKind at that moment.
  void PrepareReadStatement();
  // Reads the stock items of many codes in a few statements and keeps the ones found in the
  // connection's look-ups, so that ReadIt answers them without a query each (over a network, a
  // round trip per code is most of a download's time). Codes it does not find, or cannot take,
  // are left to ReadIt. A read-ahead that fails keeps what it read: ReadIt then reads, and
  // reports, the rest as it always would.
  void ReadAhead(const std::vector<std::string>& products);

 private:
  std::string m_sProduct;
  std::string m_sDescription;
  double m_dPrice = 0;
  std::string m_sUnit;
  double m_dCost = 0;
  bool m_bPrepared = false;
  ErpLookup m_oLookup;
};

}  // namespace OrvPriceListEx
