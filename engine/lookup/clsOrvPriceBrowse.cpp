/*
 * Runs the pick lists for the active cell and writes what was picked into the sheet, one row per
 * pick from the cell's row down. BrowseRanges is the general entry: it has BrowseAvailable find
 * the range and row of the cell, then chooses a pick list by the range's generic name. The stock
 * and service browses can also be called directly, since BrowseProducts finds the row itself. The
 * active cell and the sheet must be set first, and m_oCurrentRange and m_lCurrentRow carry the
 * position from one method to the next.
 */
#include "engine/lookup/clsOrvPriceBrowse.h"

#include <algorithm>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/IrList.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/lookup/BrowseSheet.h"
#include "platform/base/Text.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {
namespace {

constexpr const char* kClass = "clsOrvPriceBrowse";
constexpr const char* kNotAvailable = "Browse not available for this Excel cell";

std::string ReportContext(const char* procedure) { return std::string(procedure) + " of Class Module " + kClass; }

// A price or cost as a number, as the sheet's number columns hold it, so that the cell shows a
// number; an unknown one empties the cell.
void WriteAmount(contracts::IrList& list, const std::string& name, const com::Variant& value, int32_t row) {
  if (value.IsNull() || value.IsEmpty()) {
    list.SetText(name, "", row);
  } else {
    list.SetNumber(name, value.ToDouble(), row);
  }
}

}  // namespace

clsOrvPriceBrowse::clsOrvPriceBrowse() = default;
clsOrvPriceBrowse::~clsOrvPriceBrowse() = default;

std::shared_ptr<contracts::ErpConnection> clsOrvPriceBrowse::SageConnection() {
  return KeptErpConnection(m_oSageConnection);
}

void clsOrvPriceBrowse::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oSageConnection = std::move(connection);
  // The other pick lists are given the connection just before they are shown.
  m_oPoServiceBrowser.SageConnection(m_oSageConnection);
}

void clsOrvPriceBrowse::ActiveCell(std::shared_ptr<excel::Range> cell) {
  m_rngActiveCell = std::move(cell);
  m_oRangeBrowser.Cell(m_rngActiveCell);
}

// Turns a sheet that was not set into an error the callers' traps can handle, instead of a null
// dereference. IrList() goes through here too, so it has the same precondition.
BrowseSheet& clsOrvPriceBrowse::Sheet() const {
  if (m_pPriceListSheet == nullptr) {
    throw com::Error(com::vbErr::ObjectNotSet, kClass, "Object variable or With block variable not set (no sheet)");
  }
  return *m_pPriceListSheet;
}

contracts::IrList& clsOrvPriceBrowse::IrList() const { return *Sheet().IrList(); }

bool clsOrvPriceBrowse::BrowseAvailable() {
  ErrorTrap trap("BrowseAvailable", kClass);
  try {
    trap.Line(1);
    // Both flags are cleared before anything can fail, so an error or a cell outside the ranges
    // does not leave the answers of the previous cell behind.
    m_bBrowseServicesAvailable = false;
    m_bViewStockAvailable = false;
    trap.Line(2);
    if (!m_rngActiveCell) {
      throw com::Error(com::vbErr::ObjectNotSet, kClass, "Object variable or With block variable not set (no cell)");
    }
    // Also fills m_lCurrentRow, which BrowseCustomers later writes from; a negative row means that
    // the cell lies in no usable range row.
    m_oCurrentRange = IrList().DefinitionAtCell(*m_rngActiveCell, m_lCurrentRow);
    trap.Line(3);
    if (m_lCurrentRow < 0 || !m_oCurrentRange) return false;
    trap.Line(4);
    const bool available = m_oCurrentRange->IsBrowsable();
    // The flags depend on the range being the product column, not on IsBrowsable, so services can
    // be on offer even when the method answers false. Viewing stock further needs GetText to
    // succeed for the row.
    if (base::EqualsNoCase(m_oCurrentRange->RangeName(), "product")) {
      trap.Line(5);
      m_bBrowseServicesAvailable = true;
      std::string value;
      m_bViewStockAvailable = IrList().GetText("product", value, m_lCurrentRow);
    }
    return available;
  } catch (...) {
    trap.Report(ReportContext("BrowseAvailable"));
  }
  return false;
}

// Compares the picked rows with the room left in each column, counting range rows from 1. With 10
// rows in the range and current row 8, fit is 10 - 8 + 1 = 3, so 3 picks pass and 4 raise the
// error. A current row of 12 would give -1, which is raised to 0. Columns the sheet does not have
// are skipped.
void clsOrvPriceBrowse::CheckRowsFit(int32_t rows, std::initializer_list<const char*> columns) const {
  contracts::IrList& list = IrList();
  for (const char* name : columns) {
    if (!list.RangeExists(name)) continue;
    const int32_t count = static_cast<int32_t>(list.Item(name)->Rows()->Count());
    const int32_t fit = std::max(0, count - m_lCurrentRow + 1);
    if (rows > fit) {
      const std::string cell = m_rngActiveCell->Worksheet()->Name() + "!" + m_rngActiveCell->Address(false, false);
      RaiseAppError(0, std::to_string(rows) + " rows were picked at " + cell + ", but from row " +
                           std::to_string(m_lCurrentRow) + " only " + std::to_string(fit) + " fit in the range \"" +
                           name + "\" (it has " + std::to_string(count) + " rows); nothing was written");
    }
  }
}

// Shared body of the three product browses; the ProductPick says which pick list to show, how many
// options to switch on and which picked columns hold price and cost. Errors are reported here
// under the name of the calling browse and do not reach the caller.
void clsOrvPriceBrowse::BrowseProducts(const ProductPick& pick) {
  ErrorTrap trap(pick.procedure, kClass);
  try {
    trap.Line(1);
    // The row is worked out afresh from the cell, so no earlier call of BrowseAvailable is needed;
    // a negative row means a cell outside the product column.
    m_lCurrentRow = IrList().CellRow(*m_rngActiveCell, "product");
    if (m_lCurrentRow < 0) RaiseAppError(0, kNotAvailable);
    trap.Line(2);
    pick.browser.SageConnection(SageConnection());
    // Options are numbered from 1: the stock browse switches on 1 and 2, the service browses just
    // 1.
    for (int32_t option = 1; option <= pick.options; ++option) pick.browser.BrowseOption(option, true);
    com::Variant result;
    pick.browser.ShowPickList(pick.textShown ? m_rngActiveCell->Text() : m_rngActiveCell->Value(), result);
    trap.Line(3);
    if (!pick.browser.PickMade()) return;
    const xarray::XArrayDB& rows = *pick.browser.PickedRows();
    const int32_t count = rows.Count(1);
    // Must come before the loop, so that a pick that is too long fails as a whole instead of
    // leaving some rows written. The price column is checked even when the pick list supplies no
    // price.
    CheckRowsFit(count, {"product", "product_desc", "standard_price", "standard_cost"});
    contracts::IrList& list = IrList();
    for (int32_t k = 0; k < count; ++k) {
      trap.Line(4);
      // Picked rows count from 0: with the cell in row 5, three picks go to rows 5, 6 and 7.
      const int32_t row = m_lCurrentRow + k;
      list.SetText("product", NullToString(rows.Value(k, 0)), row);
      list.SetText("product_desc", NullToString(rows.Value(k, 1)), row);
      // With a price column of -1 the standard price already in the sheet is left alone, not
      // emptied.
      if (pick.priceColumn >= 0) WriteAmount(list, "standard_price", rows.Value(k, pick.priceColumn), row);
      WriteAmount(list, "standard_cost", rows.Value(k, pick.costColumn), row);
    }
  } catch (...) {
    trap.Report(ReportContext(pick.procedure));
  }
}

// The last two numbers are the price and cost columns of the picked rows, counted from 0 with the
// product code in column 0.
void clsOrvPriceBrowse::BrowseStock() { BrowseProducts({m_oStockBrowser, "BrowseStock", 2, true, 6, 7}); }

void clsOrvPriceBrowse::BrowseService() { BrowseProducts({m_oOpServiceBrowser, "BrowseService", 1, false, 4, 10}); }

void clsOrvPriceBrowse::BrowsePOService() { BrowseProducts({m_oPoServiceBrowser, "BrowsePOService", 1, false, -1, 4}); }

// Writes from m_lCurrentRow without working it out, so BrowseAvailable must have run for this
// cell, as it has in BrowseRanges. Errors are passed on for BrowseRanges to report.
void clsOrvPriceBrowse::BrowseCustomers() {
  ErrorTrap trap("BrowseCustomers", kClass);
  try {
    trap.Line(1);
    m_oCustomerBrowser.SageConnection(SageConnection());
    m_oCustomerBrowser.BrowseOption(1, true);
    com::Variant result;
    m_oCustomerBrowser.ShowPickList(m_rngActiveCell->Value(), result);
    trap.Line(2);
    if (!m_oCustomerBrowser.PickMade()) return;
    const xarray::XArrayDB& rows = *m_oCustomerBrowser.PickedRows();
    const int32_t count = rows.Count(1);
    CheckRowsFit(count, {"customer", "customer_name"});
    for (int32_t k = 0; k < count; ++k) {
      trap.Line(3);
      IrList().SetText("customer", NullToString(rows.Value(k, 0)), m_lCurrentRow + k);
      IrList().SetText("customer_name", NullToString(rows.Value(k, 1)), m_lCurrentRow + k);
    }
  } catch (...) {
    trap.Reraise(ReportContext("BrowseCustomers"));
  }
}

// Fills the header of one purchase list from the first picked row. It needs m_oCurrentRange from
// BrowseAvailable and has no trap of its own, so its errors end in that of BrowseRanges.
void clsOrvPriceBrowse::PickPopPriceList() {
  m_oSupplierPriceListBrowser.SageConnection(SageConnection());
  // pop_supplier03 less its generic name pop_supplier is the list number 03
  std::string number = m_oCurrentRange->RangeName();
  const std::string& generic = m_oCurrentRange->GenericName();
  // Removes each occurrence of the generic name. The test for an empty one is needed because find
  // would match it at 0 every time and erase nothing, so the loop would not end.
  for (size_t at; !generic.empty() && (at = number.find(generic)) != std::string::npos;)
    number.erase(at, generic.size());
  com::Variant result;
  m_oSupplierPriceListBrowser.ShowPickList(m_rngActiveCell->Value(), result);
  if (!m_oSupplierPriceListBrowser.PickMade()) return;
  BrowseSheet& sheet = Sheet();
  // List numbers start at 1 and the index at 0: "03" becomes 3 and then index 2.
  sheet.PriceIndex(static_cast<int16_t>(com::Variant(number).ToLong() - 1));
  const xarray::XArrayDB& rows = *m_oSupplierPriceListBrowser.PickedRows();
  sheet.PopulateSupplierRange(NullToString(rows.Value(0, 0)));
  sheet.PopulatePOPPriceListRange(NullToString(rows.Value(0, 1)));
  sheet.PopulateDescriptionRange(NullToString(rows.Value(0, 2)));
}

void clsOrvPriceBrowse::BrowseRanges() {
  ErrorTrap trap("BrowseRanges", kClass);
  try {
    trap.Line(1);
    // A false answer also covers an error that BrowseAvailable has already reported. Going on
    // would use m_oCurrentRange, which may then be empty.
    if (!BrowseAvailable()) RaiseAppError(0, kNotAvailable);
    trap.Line(2);
    // The mode is set before the name is asked for, so popPriceList is what the sheet calls
    // "price_list" in this mode.
    Sheet().PriceMode(ePOPPriceList);
    const std::string popPriceList = Sheet().RngName("price_list");
    trap.Line(3);
    m_oRangeBrowser.RangeType(m_oCurrentRange->GenericName());
    // The type is read back from the range browser rather than taken from the range, and trailing
    // spaces are cut so that the comparisons below can match.
    const std::string type(base::TrimRight(m_oRangeBrowser.RangeType(), " "));
    if (type.empty()) RaiseAppError(0, kNotAvailable);
    trap.Line(4);
    if (base::EqualsNoCase(type, "product")) {
      // BrowseStock finds the row again and reports its own errors, so they do not reach the trap
      // here.
      BrowseStock();
    } else if (base::EqualsNoCase(type, "customer")) {
      BrowseCustomers();
    } else if (base::EqualsNoCase(type, popPriceList) || base::EqualsNoCase(type, "pop_supplier")) {
      PickPopPriceList();
    } else {
      trap.Line(5);
      // The range browser already has the cell, given to it in ActiveCell; the connection is all
      // it still needs.
      m_oRangeBrowser.SageConnection(SageConnection());
      std::string text;
      m_oRangeBrowser.BrowseCell(text);
    }
  } catch (...) {
    trap.Report(ReportContext("BrowseRanges"));
  }
}

}  // namespace OrvPriceListEx
