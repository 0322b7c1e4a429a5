/*
 * Carries a download from the selection dialog to the sheet's cells. The chosen codes become slots
 * of the collation, whose merged and sorted rows are read back one at a time and written once per
 * list. The header object, the sheet's detail object and the sheet's current price index, mode and
 * row are shared state, set anew before each write, so the order of those setters matters. A sheet
 * must be supplied before the download starts. Failures in the inner steps travel up to
 * DownloadPriceLists, which reports them.
 */
#include "engine/download/clsOrvPriceDown.h"

#include "components/common/IsBlank.h"
#include "components/common/Message.h"
#include "engine/contracts/IrList.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "engine/download/clsPriceListArray.h"
#include "engine/download/frmEnterPriceList.h"
#include "engine/lookup/clsStockD.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/com/ErrObject.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsOrvPriceDown";

// Shows a warning the person acknowledges; the download goes on.
void ShowWarning(const std::string& text) {
  common::Message message;
  message.Show(text, true);
}

}  // namespace

// The header object exists from the start, so the connection and mode setters can use it
// unchecked. It is shared because the sheet is given the same object.
clsOrvPriceDown::clsOrvPriceDown() : m_oOrvPriceList(std::make_shared<clsOrvPriceList>()) {}

// Defined here, where the dialog and collation types are complete: the header only declares them,
// and their unique_ptr members need the full types to delete them.
clsOrvPriceDown::~clsOrvPriceDown() = default;

// Reaches the sheet only if one is already set; a sheet supplied later is not given the connection
// by its setter. Asking for the collation here creates it if need be.
void clsOrvPriceDown::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oSageConnection = std::move(connection);
  m_oOrvPriceList->SageConnection(m_oSageConnection);
  PriceListArray().SageConnection(m_oSageConnection);
  if (m_oPriceListSheet != nullptr) m_oPriceListSheet->SageConnection(m_oSageConnection);
}

std::shared_ptr<contracts::ErpConnection> clsOrvPriceDown::SageConnection() {
  return KeptErpConnection(m_oSageConnection);
}

// The switch lives in the global message object, so changing it affects everything that uses that
// object, not just this download.
bool clsOrvPriceDown::ShowProgressMessage() const { return common::g_oMessage().ShowProgressMessage(); }
void clsOrvPriceDown::ShowProgressMessage(bool value) { common::g_oMessage().ShowProgressMessage(value); }

// The same dialog is returned each time, which is how DownloadAllPriceListRecords can read the
// choices made while DownloadPriceLists was showing it.
frmEnterPriceList& clsOrvPriceDown::EnterPriceList() {
  if (!m_frmEnterPriceList) m_frmEnterPriceList = std::make_unique<frmEnterPriceList>();
  return *m_frmEnterPriceList;
}

clsPriceListArray& clsOrvPriceDown::PriceListArray() {
  if (!m_oPriceListArray) m_oPriceListArray = std::make_unique<clsPriceListArray>();
  return *m_oPriceListArray;
}

// The sheet is borrowed, not owned, and may be null. Going through here turns a missing sheet into
// an error instead of a null access.
clsPriceListSheet& clsOrvPriceDown::Sheet() const {
  if (m_oPriceListSheet == nullptr) {
    throw com::Error(com::vbErr::ObjectNotSet, "",
                     "Object variable or With block variable not set (the download's PriceListSheet)");
  }
  return *m_oPriceListSheet;
}

contracts::IrList& clsOrvPriceDown::RangeList() const { return *Sheet().IrList(); }

// Keeps three holders of the mode in step: this object, for the warning label, the sheet and the
// header object.
void clsOrvPriceDown::Mode(eOrvPriceMode mode) {
  m_eMode = mode;
  Sheet().PriceMode(mode);
  m_oOrvPriceList->PriceMode(mode);
}

// With neither range on the sheet, both the lookup in WriteRow and the read-ahead in
// DownloadXArray are skipped.
bool clsOrvPriceDown::IsProductInfoRanges() {
  return RangeList().RangeExists("product_desc") || RangeList().RangeExists("standard_price");
}

void clsOrvPriceDown::DownloadPriceLists() {
  ErrorTrap trap("DownloadPriceLists", kClass);
  try {
    trap.Line(1);
    Sheet().OrvPriceList(m_oOrvPriceList);
    trap.Line(2);
    frmEnterPriceList& dialog = EnterPriceList();
    dialog.SageConnection(SageConnection());
    dialog.PriceListSheet(m_oPriceListSheet);
    dialog.Show(forms::vbModal);
    trap.Line(3);
    // Leaving here on Cancel comes before the clearing below, so the sheet keeps its data.
    if (!dialog.OKSelected()) return;
    trap.Line(4);
    RangeList().PrepareClear(true);
    RangeList().ClearData(true, 0, 0);
    trap.Line(5);
    DownloadAllPriceListRecords();
    trap.Line(6);
    // The sheet has already been cleared by now. The error is placed in Err first because
    // ReportCurrent is given only the context.
    if (PriceListArray().NumberOfRows() < 1) {
      com::Err().Set(com::Error(com::vbObjectError, "", "No records found for any price list"));
      trap.ReportCurrent(trap.ContextWithLine());
      return;
    }
    trap.Line(7);
    // Collation puts keys missing from the longest list at the end: A, C, D joined by B reads A,
    // C, D, B until sorted.
    PriceListArray().SortByProduct();
    trap.Line(8);
    DownloadXArray();
    // The sheet holds the rows now; the workbook's save needs the memory more.
    PriceListArray().ReleaseTable();
  } catch (...) {
    trap.Report(trap.ContextWithLine());
  }
}

// Sales lists are added first, then purchase lists, in consecutive collation slots. Two sales
// lists and one purchase list take slots 0, 1 and 2 but sheet indexes 0, 1 and 0.
void clsOrvPriceDown::DownloadAllPriceListRecords() {
  ErrorTrap trap("DownloadAllPriceListRecords", kClass);
  try {
    clsPriceListArray& lists = PriceListArray();
    frmEnterPriceList& dialog = EnterPriceList();
    trap.Line(1);
    lists.Initialise();
    trap.Line(2);
    Mode(eSOPPriceList);
    for (int16_t i = 0; i < frmEnterPriceList::kSlots; ++i) {
      trap.Line(3);
      Sheet().PriceIndex(i);
      const std::string code = dialog.SOPSelectedPriceLists(i);
      // The first blank code ends the sales choices; a code after a gap is not loaded. The
      // purchase loop does the same.
      if (common::IsBlank(code)) break;
      trap.Line(4);
      lists.AddPriceListToXArray(code, eSOPPriceList, i, "");
    }
    trap.Line(5);
    Mode(ePOPPriceList);
    for (int16_t i = 0; i < frmEnterPriceList::kSlots; ++i) {
      trap.Line(6);
      Sheet().PriceIndex(i);
      const std::string code = dialog.POPSelectedPriceLists(i);
      const std::string supplier = dialog.SelectedSuppliers(i);
      if (common::IsBlank(code)) break;
      trap.Line(7);
      lists.AddPriceListToXArray(code, ePOPPriceList, i, supplier);
    }
    trap.Line(8);
    // Has to wait for both loops, since the table's width depends on how many lists were loaded.
    lists.CollateArrays();
    lists.ReleaseListRows();
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceDown::WriteHeaders() {
  clsPriceListSheet& sheet = Sheet();
  clsPriceListArray& lists = PriceListArray();
  for (int16_t i = 0; i < lists.ListsLoadedCount(); ++i) {
    sheet.PriceIndex(lists.SheetIndex(i));
    Mode(lists.PriceType(i));
    sheet.Row(m_lCurrentRow);
    // Code and supplier go in before ReadFromData, which loads the header that the sheet then
    // writes.
    m_oOrvPriceList->PriceList(lists.PriceListCodes(i));
    m_oOrvPriceList->Supplier(lists.Supplier(i));
    m_oOrvPriceList->ReadFromData();
    sheet.PopulateHeaderRanges();
  }
}

// Writes one collated row, list by list, from the records ReadNext has just filled.
void clsOrvPriceDown::WriteRow(int32_t lRow) {
  clsPriceListSheet& sheet = Sheet();
  clsPriceListArray& lists = PriceListArray();
  clsOrvPriceListDetail& detail = *sheet.OrvPriceListDetail();
  for (int16_t i = 0; i < lists.ListsLoadedCount(); ++i) {
    // Kept for PriceListLabel, which needs the collation slot to find the supplier; the sheet's
    // price index can differ from it.
    m_iCurrentSlot = i;
    sheet.PriceIndex(lists.SheetIndex(i));
    Mode(lists.PriceType(i));
    sheet.Row(lRow);
    m_oOrvPriceList->PriceList(lists.PriceListCodes(i));
    detail.UpdateFromPriceListD(lists.PriceListD(i));
    // The common columns come from the first list's view of the row, priced by it or not.
    if (i == 0) {
      bool bUnknown = false;
      if (IsProductInfoRanges()) {
        detail.IsProductCode(true);
        // An unknown product does not stop the row: its description says so and its prices are
        // still written.
        if (!detail.ValidateProductCode()) {
          detail.ProductDescription("NOT FOUND");
          bUnknown = true;
        }
      }
      sheet.PopulateDetailHeadings();
      // The product reader keeps the values of the last code it found: an unknown product has
      // no standard price or cost of its own to show.
      if (bUnknown) {
        // Must follow PopulateDetailHeadings, or the values left from the previous product could
        // be written over the blanks.
        RangeList().SetText("standard_price", "", lRow);
        RangeList().SetText("standard_cost", "", lRow);
      }
    }
    // A list that does not price this row writes no price cells for it.
    if (lists.PriceListExists(i)) {
      CheckDateRangeExist();
      CheckCustomerRangeExist();
      sheet.PopulatePriceDetails();
    }
  }
}

void clsOrvPriceDown::DownloadXArray() {
  ErrorTrap trap("DownloadXArray", kClass);
  try {
    clsPriceListArray& lists = PriceListArray();
    trap.Line(1);
    lists.StartRead();
    m_lCurrentRow = 1;
    trap.Line(2);
    WriteHeaders();
    // The first list's view of each row looks its product up: read them all ahead, a few
    // statements instead of one per row.
    if (IsProductInfoRanges()) {
      clsStockD products;
      products.SageConnection(SageConnection());
      products.ReadAhead(lists.ProductCodes());
    }
    trap.Line(3);
    while (lists.ReadNext()) {
      trap.Line(4);
      // With room for 100 rows, the 101st raises the error, and the 100 already written stay on
      // the sheet.
      if (m_lCurrentRow > Sheet().ListRowCount()) {
        RaiseAppError(0, "Price Lists have too many rows for the ranges you have defined");
      }
      trap.Line(5);
      WriteRow(m_lCurrentRow);
      trap.Line(6);
      ++m_lCurrentRow;
      // Set back so that a failure in the next ReadNext is reported under the loop's own step.
      trap.Line(3);
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceDown::CheckCustomerRangeExist() {
  ErrorTrap trap("CheckCustomerRangeExist", kClass);
  try {
    trap.Line(1);
    if (m_bCustomerWarningShown) return;
    trap.Line(2);
    if (!common::IsBlank(Sheet().OrvPriceListDetail()->Customer()) && !RangeList().RangeExists("customer")) {
      trap.Line(3);
      ShowWarning("Warning - customer specific prices found but no customer ranges set up \r\n" + PriceListLabel());
      // Set only after the message has been shown, so a failure to show it does not use up the
      // warning.
      m_bCustomerWarningShown = true;
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceDown::CheckDateRangeExist() {
  if (m_bDateWarningShown) return;
  clsPriceListSheet& sheet = Sheet();
  const clsOrvPriceListDetail& detail = *sheet.OrvPriceListDetail();
  // One date is enough to count as promotional. The range name is asked for the current list,
  // unlike the fixed "customer" name.
  if ((!detail.StartDate().IsZero() || !detail.EndDate().IsZero()) &&
      !RangeList().RangeExists(sheet.DetRngName("start_date"))) {
    ShowWarning("Warning - promotional dates found but no date ranges set up \r\n" + PriceListLabel());
    m_bDateWarningShown = true;
  }
}

// Gives, for instance, "SOP Price List 1:TRADE" for sheet index 1, with the supplier added for
// purchase lists.
std::string clsOrvPriceDown::PriceListLabel() const {
  const bool bPurchase = m_eMode == ePOPPriceList;
  std::string label = std::string(bPurchase ? "POP" : "SOP") + " Price List " + std::to_string(Sheet().PriceIndex()) +
                      ":" + m_oOrvPriceList->PriceList();
  // The list's own supplier: the header object's follows the detail line, which a purchase row
  // leaves without one.
  if (bPurchase) label += " Supplier:" + m_oPriceListArray->Supplier(m_iCurrentSlot);
  return label;
}

}  // namespace OrvPriceListEx
