/*
 * Finds out whether a product code is known by asking up to three readers in turn: stock items,
 * sales services, purchase services. The caller sets the code and the service type, then calls
 * ValidStockService, which copies the results of the first reader that finds the code. The readers
 * are created on first use and kept, so their prepared statements can serve one code after
 * another.
 */
#include "engine/lookup/clsValidProductService.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"

namespace OrvPriceListEx {

clsValidProductService::clsValidProductService() = default;
clsValidProductService::~clsValidProductService() = default;

std::shared_ptr<contracts::ErpConnection> clsValidProductService::SageConnection() {
  return KeptErpConnection(m_oConnection);
}

void clsValidProductService::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  // The accessors create any reader that does not exist yet, so all three hold this connection
  // before the first look-up.
  StockD().SageConnection(m_oConnection);
  OPService().SageConnection(m_oConnection);
  POService().SageConnection(m_oConnection);
}

clsStockD& clsValidProductService::StockD() {
  if (!m_oStockD) m_oStockD = std::make_unique<clsStockD>();
  return *m_oStockD;
}

clsOPService& clsValidProductService::OPService() {
  if (!m_oOPService) m_oOPService = std::make_unique<clsOPService>();
  return *m_oOPService;
}

clsPOService& clsValidProductService::POService() {
  if (!m_oPOService) m_oPOService = std::make_unique<clsPOService>();
  return *m_oPOService;
}

bool clsValidProductService::ValidStockService() {
  ErrorTrap trap("ValidStockService", "clsValidProductService");
  try {
    trap.Line(1);
    clsStockD& stock = StockD();
    // A code that is too long throws here, before any table is read, so the service readers are
    // not asked either.
    stock.product(m_sProduct);
    trap.Line(2);
    // Stock comes first whatever the service type is: a code that is both a stock item and a
    // service counts as stock.
    if (stock.ReadIt()) {
      trap.Line(3);
      m_sDescription = stock.Description();
      m_dStandardPrice = stock.price();
      m_dStandardCost = stock.cost();
      m_sUnit = stock.Unit();
      m_bIsService = false;
      return true;
    }
    trap.Line(4);
    // Type 0 asks sales services, 1 purchase services and 2 both, sales first. With type 2 a code
    // in both tables takes the sales service's values; with any other number, such as 3, stock
    // alone is asked.
    if (m_lServiceType == 0 || m_lServiceType == 2) {
      trap.Line(5);
      OPService().product(m_sProduct);
      trap.Line(6);
      if (OPService().ReadIt()) {
        trap.Line(7);
        m_bIsService = true;
        m_sDescription = OPService().Description();
        m_dStandardPrice = OPService().list_price();
        m_sUnit = OPService().Unit();
        m_dStandardCost = OPService().cost();
        return true;
      }
    }
    trap.Line(8);
    if (m_lServiceType == 1 || m_lServiceType == 2) {
      trap.Line(9);
      POService().Service(m_sProduct);
      trap.Line(10);
      if (POService().ReadIt()) {
        trap.Line(11);
        m_bIsService = true;
        m_sDescription = POService().Description();
        // Purchase services have no list price here, so the last price stands in as the standard
        // price.
        m_dStandardPrice = POService().last_price();
        m_sUnit = POService().Unit();
        m_dStandardCost = POService().cost();
        return true;
      }
    }
    trap.Line(12);
    return false;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
