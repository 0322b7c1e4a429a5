#pragma once
// Reads one purchase service of the ERP (the purchase service table) by its code.

#include <memory>
#include <string>

#include "engine/lookup/ErpLookup.h"

namespace contracts {
class ErpConnection;
}

namespace OrvPriceListEx {

class clsPOService {
 public:
  clsPOService();
  ~clsPOService();

  double cost() const { return m_dCost; }
  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection, gives it to the statement and makes the next read prepare it again.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  const std::string& Unit() const { return m_sUnit; }
  void Unit(std::string value) { m_sUnit = std::move(value); }
  double last_price() const { return m_dLastPrice; }
  const std::string& Description() const { return m_sDescription; }
  const std::string& Service() const { return m_sService; }
  void Service(std::string value) { m_sService = std::move(value); }
  // Prepares the read unless the statement is prepared already.
  void PrepareReadStatement();
  // True and the values filled when the code is a purchase service; false and the values
  // unchanged when not.
  bool ReadIt();

 private:
  std::string m_sService;
  std::string m_sDescription;
  double m_dLastPrice = 0;
  double m_dCost = 0;
  std::string m_sUnit;
  ErpLookup m_oLookup;
};

}  // namespace OrvPriceListEx
