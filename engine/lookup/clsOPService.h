#pragma once
// Reads one sales service of the ERP (the sales service table) by its code.

#include <memory>
#include <string>

#include "engine/lookup/ErpLookup.h"

namespace contracts {
class ErpConnection;
}

namespace OrvPriceListEx {

class clsOPService {
 public:
  clsOPService();
  ~clsOPService();

  double cost() const { return m_dCost; }
  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection, gives it to the statement and makes the next read prepare it again.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  const std::string& Unit() const { return m_sUnit; }
  void Unit(std::string value) { m_sUnit = std::move(value); }
  double list_price() const { return m_dListPrice; }
  const std::string& Description() const { return m_sDescription; }
  const std::string& product() const { return m_sProduct; }
  void product(std::string value) { m_sProduct = std::move(value); }
  // Prepares the read unless the statement is prepared already.
  void PrepareReadStatement();
  // True and the values filled when the code is a sales service; false and the values
  // unchanged when not.
  bool ReadIt();

 private:
  std::string m_sProduct;
  std::string m_sDescription;
  double m_dListPrice = 0;
  double m_dCost = 0;
  std::string m_sUnit;
  ErpLookup m_oLookup;
};

}  // namespace OrvPriceListEx
