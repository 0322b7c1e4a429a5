#pragma once
// The cell browse: decides from the active cell's range which pick list applies (stock items,
// sales or purchase services into the product column, customers into the customer column, a
// stored purchase list into a list's header cells, the general range browser for the other
// browsable ranges), shows it and writes the picked rows into the sheet from the cell's row on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "components/common/CustomerBrowser.h"
#include "components/common/OpServiceBrowser.h"
#include "components/common/PoServiceBrowser.h"
#include "components/common/RangeBrowser.h"
#include "components/common/StockBrowser.h"
#include "components/common/SupplierPriceListBrowser.h"
#include "engine/contracts/RangeDefinition.h"

namespace contracts {
class ErpConnection;
class IrList;
}  // namespace contracts
namespace excel {
class Range;
class Worksheet;
}  // namespace excel

namespace OrvPriceListEx {

class BrowseSheet;

class clsOrvPriceBrowse {
 public:
  clsOrvPriceBrowse();
  ~clsOrvPriceBrowse();
  clsOrvPriceBrowse(const clsOrvPriceBrowse&) = delete;
  clsOrvPriceBrowse& operator=(const clsOrvPriceBrowse&) = delete;

  // Created unopened on first use; returned through CheckConnection. Set also hands it to the
  // purchase-service pick list.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  const std::shared_ptr<excel::Range>& ActiveCell() const { return m_rngActiveCell; }
  // Also the range browser's cell.
  void ActiveCell(std::shared_ptr<excel::Range> cell);
  // The sheet layout (clsPriceListSheet), owned by the caller.
  BrowseSheet* PriceListSheet() const { return m_pPriceListSheet; }
  void PriceListSheet(BrowseSheet* sheet) { m_pPriceListSheet = sheet; }
  const std::shared_ptr<excel::Worksheet>& WrkActive() const { return m_xlsWrkActive; }
  void WrkActive(std::shared_ptr<excel::Worksheet> sheet) { m_xlsWrkActive = std::move(sheet); }

  // Whether a browse applies to the active cell: it lies in a browsable range. Sets the two
  // flags below; reports its errors and answers False.
  bool BrowseAvailable();
  bool BrowseServicesAvailable() const { return m_bBrowseServicesAvailable; }
  bool ViewStockAvailable() const { return m_bViewStockAvailable; }

  // Pick stock items, sales services resp. purchase services into the product column from the
  // active cell's row. A cell outside the product column, and picked rows that would run past
  // the end of the sheet's columns, fail before anything is written. Each reports its errors.
  void BrowseStock();
  void BrowseService();
  void BrowsePOService();
  // Browses whatever browsable range the active cell lies in; reports its errors.
  void BrowseRanges();
  // No effect.
  void ViewStock() {}

 private:
  struct ProductPick {
    common::PickListBrowser& browser;
    const char* procedure;
    int32_t options;
    bool textShown;       // start from the cell's displayed text (else its value)
    int32_t priceColumn;  // -1: no standard price is written
    int32_t costColumn;
  };
  void BrowseProducts(const ProductPick& pick);
  void BrowseCustomers();
  void PickPopPriceList();
  contracts::IrList& IrList() const;
  BrowseSheet& Sheet() const;
  // Fails, writing nothing, when `rows` rows from the current row run past the end of one of
  // the columns to be written.
  void CheckRowsFit(int32_t rows, std::initializer_list<const char*> columns) const;

  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::shared_ptr<excel::Range> m_rngActiveCell;
  BrowseSheet* m_pPriceListSheet = nullptr;
  std::shared_ptr<excel::Worksheet> m_xlsWrkActive;
  std::optional<contracts::RangeDefinition> m_oCurrentRange;
  int32_t m_lCurrentRow = -1;
  bool m_bBrowseServicesAvailable = false;
  bool m_bViewStockAvailable = false;
  common::StockBrowser m_oStockBrowser;
  common::OpServiceBrowser m_oOpServiceBrowser;
  common::PoServiceBrowser m_oPoServiceBrowser;
  common::CustomerBrowser m_oCustomerBrowser;
  common::SupplierPriceListBrowser m_oSupplierPriceListBrowser;
  common::RangeBrowser m_oRangeBrowser;
};

}  // namespace OrvPriceListEx
