#pragma once
// Whether a price-list line's product code is known to the ERP: a stock item first, then a
// sales service, then a purchase service (as ServiceType allows), with the description,
// standard price, standard cost and unit of the first that knows it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/lookup/clsOPService.h"
#include "engine/lookup/clsPOService.h"
#include "engine/lookup/clsStockD.h"

namespace OrvPriceListEx {

class clsValidProductService {
 public:
  clsValidProductService();
  ~clsValidProductService();

  // 0 sales services, 1 purchase services, 2 both.
  int32_t ServiceType() const { return m_lServiceType; }
  void ServiceType(int32_t value) { m_lServiceType = value; }
  double standard_cost() const { return m_dStandardCost; }
  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection and sets it on the stock, sales service and purchase service readers.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  const std::string& Unit() const { return m_sUnit; }
  void Unit(std::string value) { m_sUnit = std::move(value); }
  double standard_price() const { return m_dStandardPrice; }
  const std::string& Description() const { return m_sDescription; }
  bool IsService() const { return m_bIsService; }
  const std::string& product() const { return m_sProduct; }
  // Taken into the room the last code left: a sheet gives one per row.
  void product(std::string_view value) { m_sProduct.assign(value); }
  // True and the results filled when the code is a stock item or a service of the asked kind;
  // false and the results unchanged when not. A code of more than 20 characters fails with the
  // stock reader's "product too long".
  bool ValidStockService();

 private:
  clsStockD& StockD();
  clsOPService& OPService();
  clsPOService& POService();

  std::string m_sProduct;
  int32_t m_lServiceType = 0;
  std::string m_sDescription;
  double m_dStandardPrice = 0;
  double m_dStandardCost = 0;
  std::string m_sUnit;
  bool m_bIsService = false;
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  std::unique_ptr<clsStockD> m_oStockD;
  std::unique_ptr<clsOPService> m_oOPService;
  std::unique_ptr<clsPOService> m_oPOService;
};

}  // namespace OrvPriceListEx
