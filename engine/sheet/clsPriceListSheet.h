#pragma once
// The engine's model of a price-list worksheet: the catalogue of named ranges a sheet may carry
// (common columns, and for each of 30 sales and 30 purchase lists its header cells and columns),
// registered in the sheet's range list, and the check that the placed ranges form complete
// price lists. Callers select the list and row they work on with PriceMode, PriceIndex and Row.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/IrList.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/lookup/BrowseSheet.h"

namespace excel {
class Worksheet;
}

namespace OrvPriceListEx {

class clsOrvPriceList;
class clsOrvPriceListDetail;

class clsPriceListSheet : public BrowseSheet {
 public:
  // Creates the range list by its ProgID (error 429 naming it when the component is missing).
  clsPriceListSheet();
  ~clsPriceListSheet() override;
  clsPriceListSheet(const clsPriceListSheet&) = delete;
  clsPriceListSheet& operator=(const clsPriceListSheet&) = delete;

  const std::shared_ptr<contracts::IrList>& IrList() const override { return m_oIrList; }

  const std::shared_ptr<excel::Worksheet>& WrkActive() const { return m_xlsWrkActive; }
  void WrkActive(std::shared_ptr<excel::Worksheet> sheet) { m_xlsWrkActive = std::move(sheet); }

  eOrvPriceMode PriceMode() const { return m_ePriceMode; }
  void PriceMode(eOrvPriceMode mode) override { m_ePriceMode = mode; }
  int16_t PriceIndex() const { return m_iPriceIndex; }
  void PriceIndex(int16_t index) override { m_iPriceIndex = index; }
  int32_t Row() const { return m_lRow; }
  void Row(int32_t row) { m_lRow = row; }
  int16_t StockValueDecPlaces() const { return m_iStockValueDecPlaces; }
  void StockValueDecPlaces(int16_t places) { m_iStockValueDecPlaces = places; }

  // Created on first use by its ProgID; returned through CheckConnection.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
    m_oSageConnection = std::move(connection);
  }

  // The header object of the list being read or written, and its detail line object.
  const std::shared_ptr<clsOrvPriceList>& OrvPriceList() const { return m_oOrvPriceList; }
  void OrvPriceList(std::shared_ptr<clsOrvPriceList> header) { m_oOrvPriceList = std::move(header); }
  // The header object's detail line; fails with "Object variable or With block variable not
  // set" (91) while no header object is given.
  std::shared_ptr<clsOrvPriceListDetail> OrvPriceListDetail();

  // Number of rows of the "product" range, the sheet's detail rows.
  int32_t ListRowCount();

  // Mode prefix ("sop" or "pop"), "_" and the name.
  std::string RngName(std::string_view name) const override;
  // RngName followed by the two-digit list number PriceIndex + 1 (sop_price_list01).
  std::string DetRngName(std::string_view name) const;

  std::shared_ptr<excel::Range> SupplierRange();
  std::shared_ptr<excel::Range> DescriptionRange();

  // Header cells of the current list, written as text when the sheet carries them and left
  // alone (no error) when it does not.
  void PopulateSupplierRange(const std::string& value) override;
  void PopulateDescriptionRange(const std::string& value) override;
  void PopulatePOPPriceListRange(const std::string& value) override;

  // Registers the whole catalogue (576 definitions, 62 groups) in the range list.
  void DefineRanges();
  // Checks that the placed ranges form complete price lists; the first incomplete list fails
  // with vbObjectError + 5500 and a text naming it.
  void ValidateRanges();
  // "name: why" for each defined range whose name the sheet shows but cannot use (so the
  // validation counts it as not placed), in catalogue order.
  std::vector<std::string> UnusableRanges();

  // ---- writes: downloaded values into the current list's ranges ----------------------------
  // A write to a range the sheet does not carry changes nothing, so any optional column may be
  // left out. Text is always written as text, never taken as a formula.

  // Code, currency and description of OrvPriceList at row 1; in purchase mode the supplier too.
  void PopulateHeaderRanges();
  // The common columns of row Row from the detail object; standard price and cost rounded,
  // halves to even, to the ERP's StockValueDecimals.
  void PopulateDetailHeadings();
  // The current list's columns of row Row; the dates only for a row with a start date.
  void PopulatePriceDetails();
  void PopulateDetailRanges();

  // ---- Reading the sheet: header cells and rows of the current list into the business objects.

  // Reads the current list's header cells (code, currency, description, in purchase mode the
  // supplier) with their presence flags; a failure passes on with this procedure's context,
  // the fields read before it keeping their new values.
  void GetHeaderRanges();
  // Reads row Row of the product, customer (sales mode only) and the current list's columns
  // into the detail line with their presence flags; failures as GetHeaderRanges.
  void GetDetailRanges();
  // The codes rows 1 to lRows of the current list hold in their product, customer (sales mode
  // only) and unit cells, as GetDetailRanges reads them, each once: for reading them ahead of
  // the rows. A cell holding an error value gives no code (its row fails when it is read); a
  // column shorter than lRows gives the codes of the rows it has.
  struct ListCodes {
    std::vector<std::string> products, customers, units;
  };
  ListCodes GetListCodes(int32_t lRows);
  // The same codes of one of those columns (no customers in purchase mode). The product and
  // customer columns are every list's, the unit column the current list's own.
  enum class CodeColumn { Products, Customers, Units };
  std::vector<std::string> GetColumnCodes(CodeColumn column, int32_t lRows);

  // Questions about the placed ranges; a failure of the range list reaches the caller as it is.
  bool PriceListCodeRangeExists();
  // The text of the current list's code cell; fails when the sheet lacks the range.
  std::string PriceListCodeValue();
  bool DescriptionRangeExists();
  // Whether the current list has a start date column (the end date goes with it).
  bool DateRangeExists();
  // Whether the sheet shows product information ("product_desc" or "standard_price").
  bool IsProductInfoRanges();

 private:
  void AddPriceRanges();
  void ValidateModuleRanges();
  bool ExistsDet(std::string_view name);
  void PopulateHeaderCell(std::string_view name, const std::string& value);
  double RoundToStockDecimals(double value);
  // The names of the current list's detail columns, made once per list rather than per row.
  struct DetailNames {
    eOrvPriceMode mode = eSOPPriceList;
    int16_t index = -1;
    std::string startDate, endDate, newPrice, price, unitCode, vat;
  };
  const DetailNames& CurrentDetailNames();
  // The columns GetDetailRanges reads for every row of the current list, taken once per list:
  // finding each cell's range by its name would cost more than reading the cell.
  struct DetailColumns {
    eOrvPriceMode mode = eSOPPriceList;
    int16_t index = -1;
    std::unique_ptr<contracts::IrColumn> product, customer, startDate, endDate, newPrice, price, unitCode, vat;
  };
  DetailColumns& CurrentDetailColumns();

  std::shared_ptr<contracts::IrList> m_oIrList;
  std::shared_ptr<excel::Worksheet> m_xlsWrkActive;
  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::shared_ptr<clsOrvPriceList> m_oOrvPriceList;
  eOrvPriceMode m_ePriceMode = eSOPPriceList;
  int16_t m_iPriceIndex = 0;
  int32_t m_lRow = 0;
  int16_t m_iStockValueDecPlaces = 2;
  DetailNames m_detailNames;
  DetailColumns m_detailColumns;  // reads through m_oIrList, so declared after it
};

}  // namespace OrvPriceListEx
