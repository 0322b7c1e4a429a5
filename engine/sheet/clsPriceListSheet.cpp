/*
 * Builds the names, definitions and checks for the price-list ranges of a worksheet, and moves
 * values between those ranges and the price list objects. Nearly everything hangs on a cursor of
 * mode, list index and row: the mode and index are turned into a range name such as "pop_price07",
 * and the range list resolves that name to cells. The worksheet and the decimal places must be set
 * before the catalogue is defined, and the catalogue must be defined before ranges are checked,
 * read or written. Defining and checking move the cursor themselves, so a caller selects mode and
 * index again afterwards.
 */
#include "engine/sheet/clsPriceListSheet.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory_resource>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/contracts/ErpSettings.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Range.h"

namespace OrvPriceListEx {
namespace {

// Valid values of m_iPriceIndex run from 0 to 29, which gives list numbers 01 to 30 in range
// names. The catalogue loop and both validation loops share this bound, so the lists that are
// registered are also the ones that are checked.
constexpr int16_t kPriceListsPerMode = 30;

// A list number with at least two digits, as range names carry it ("07", "100").
std::string TwoDigits(int value) {
  // Sixteen characters hold any 32-bit value: at most eleven for the sign and digits, plus the
  // terminating null.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}
constexpr int32_t kRangesInvalid = 5500;

std::shared_ptr<contracts::IrList> NewRangeList() {
  return com::CreateObjectAs<contracts::IrList>(contracts::kRangeListProgId, "a range list");
}

// The settings of one catalogue row; a setting left at its default is not given.
struct RangeRow {
  // The catalogue fills these fields by position, so their order is part of every row written
  // below. The three flags are neighbours of the same type: swapping two of them would still
  // compile and would change what the definition allows.
  std::string name;
  int16_t layout = contracts::kRangeCell;
  int16_t dataType = contracts::kRangeText;
  int32_t maxLength = 0;
  std::string label;
  std::string heading;
  bool mandatory = false;
  bool downloadOnly = false;
  bool browsable = false;
  std::string genericName;
  int16_t decimals = 0;
};

// Works on a copy of the base, so one base can serve a whole run of rows. Each setting named in
// RangeRow overwrites the base's value, even when the row leaves it at its default; what a base
// really contributes is what a row cannot express, such as the group key.
void Register(contracts::IrList& list, const contracts::RangeDefinition& base, const RangeRow& row) {
  contracts::RangeDefinition d = base;
  d.RangeName(row.name);
  d.IsColumn(row.layout);
  d.DataType(row.dataType);
  d.MaxLength(row.maxLength);
  d.Label(row.label);
  d.Heading(row.heading);
  d.IsMandatory(row.mandatory);
  d.IsDownloadOnly(row.downloadOnly);
  d.IsBrowsable(row.browsable);
  d.GenericName(row.genericName);
  d.DecimalPlaces(row.decimals);
  list.AddDefinition(d);
}

}  // namespace

// The range list made here serves the object for its whole life. The columns cached by
// CurrentDetailColumns are taken from it and rely on that.
clsPriceListSheet::clsPriceListSheet() : m_oIrList(NewRangeList()) {}

clsPriceListSheet::~clsPriceListSheet() = default;

std::shared_ptr<contracts::ErpConnection> clsPriceListSheet::SageConnection() {
  return KeptErpConnection(m_oSageConnection);
}

// Counts the rows of the placed range, not the filled ones. There is no check that the range
// exists first, so "product" has to be on the sheet.
int32_t clsPriceListSheet::ListRowCount() { return static_cast<int32_t>(m_oIrList->Item("product")->Rows()->Count()); }

// Only eSOPPriceList gives "sop"; any other mode value falls to "pop".
std::string clsPriceListSheet::RngName(std::string_view name) const {
  return std::string(m_ePriceMode == eSOPPriceList ? "sop" : "pop") + "_" + std::string(name);
}

// The stored index counts from 0 and the name from 1: in sales mode with index 6, "price" becomes
// "sop_price07". The result depends on the mode and index at the moment of the call, so a name
// kept by a caller does not follow a later change of list.
std::string clsPriceListSheet::DetRngName(std::string_view name) const {
  return RngName(name) + TwoDigits(m_iPriceIndex + 1);
}

std::shared_ptr<excel::Range> clsPriceListSheet::SupplierRange() { return m_oIrList->Item(DetRngName("supplier")); }

std::shared_ptr<excel::Range> clsPriceListSheet::DescriptionRange() {
  return m_oIrList->Item(DetRngName("description"));
}

// Passes on the worksheet and decimal places as they are now; setting WrkActive or
// StockValueDecPlaces later does not reach the definitions until this runs again. It ends with the
// mode at purchase and the index at 30, one past the last list, so PriceMode and PriceIndex must
// be set before any list is used.
void clsPriceListSheet::DefineRanges() {
  using namespace contracts;
  ErrorTrap trap("DefineRanges", "clsPriceListSheet");
  try {
    auto& list = *m_oIrList;
    trap.Line(1);
    list.ListSetting1(true);
    trap.Line(2);
    list.ListSetting2(true);
    trap.Line(3);
    list.Worksheet(m_xlsWrkActive);
    trap.Line(4);
    list.ListSetting3(true);
    trap.Line(5);
    // Definitions and groups are cleared before anything is added, so that a second call rebuilds
    // the catalogue instead of adding to the first one.
    list.ResetDefinitions();
    trap.Line(6);
    list.Groups().ClearGroups();
    trap.Line(7);
    // These two keys are the ones AddPriceRanges passes as the last argument for each list's
    // group, so both groups are added before it runs.
    list.Groups().AddGroup("Sales Order Processing", "sop", "");
    trap.Line(8);
    list.Groups().AddGroup("Purchase Order Processing", "pop", "");

    const RangeDefinition common;  // no group
    const int16_t dec = m_iStockValueDecPlaces;
    trap.Line(9);
    // Reading the row by position: a column of text, at most 20 long, with its label and heading,
    // mandatory, not download only, browsable, no generic name and 0 decimals. It is the one row
    // in the catalogue marked mandatory.
    Register(list, common,
             {"product", kRangeColumn, kRangeText, 20, "Product Code", "Product", true, false, true, "", 0});
    trap.Line(10);
    Register(list, common,
             {"customer", kRangeColumn, kRangeText, 8, "Customer", "Customer", false, false, true, "", 0});
    trap.Line(11);
    Register(list, common,
             {"customer_name", kRangeColumn, kRangeText, 20, "Customer Name(download only)", "Customer Name", false,
              true, false, "", 0});
    trap.Line(12);
    Register(list, common,
             {"product_desc", kRangeColumn, kRangeText, 20, "Product/Service description(download only)",
              "Product Description", false, true, false, "", 0});
    trap.Line(13);
    Register(list, common,
             {"standard_price", kRangeColumn, kRangeNumber, 20, "Product/Service standard price (download only)",
              "Standard Price", false, true, false, "", dec});
    trap.Line(14);
    Register(list, common,
             {"standard_cost", kRangeColumn, kRangeNumber, 20, "Product/Service standard cost (download only)",
              "Standard Cost", false, true, false, "", dec});
    trap.Line(15);
    // AddPriceRanges takes the mode from the member, not from a parameter, so it has to be set
    // before each of the two calls.
    m_ePriceMode = eSOPPriceList;
    trap.Line(16);
    AddPriceRanges();
    trap.Line(17);
    m_ePriceMode = ePOPPriceList;
    trap.Line(18);
    AddPriceRanges();
  } catch (...) {
    trap.Reraise();
  }
}

// Registers 9 ranges for each sales list and 10 for each purchase list, the extra one being the
// supplier. With the 6 common columns that makes 6 + 30 * 9 + 30 * 10 = 576 definitions.
void clsPriceListSheet::AddPriceRanges() {
  using namespace contracts;
  ErrorTrap trap("AddPriceRanges", "clsPriceListSheet");
  try {
    auto& list = *m_oIrList;
    const int16_t dec = m_iStockValueDecPlaces;
    trap.Line(1);
    // The member itself is the loop counter because DetRngName reads it; with a local counter
    // every pass would register the same names. After the loop it stands at 30.
    for (m_iPriceIndex = 0; m_iPriceIndex < kPriceListsPerMode; ++m_iPriceIndex) {
      const std::string n = std::to_string(m_iPriceIndex + 1);
      const std::string p = m_ePriceMode == eSOPPriceList ? "sop" : "pop";
      trap.Line(2);
      RangeDefinition base;
      // The group key carries the plain number while range names carry two digits: index 6 in
      // sales mode gives the group "sop_price_list_grp7" and the range "sop_price_list07". Of the
      // settings made on this base, the group key is the one that survives, since Register
      // replaces the other three from each row.
      base.GroupKey(p + "_price_list_grp" + n);
      base.DataType(kRangeText);
      base.IsColumn(kRangeCell);
      base.GenericName("");
      trap.Line(3);
      list.Groups().AddGroup("Price List " + n, base.GroupKey(), p);
      if (m_ePriceMode == ePOPPriceList) {
        trap.Line(4);
        Register(list, base,
                 {DetRngName("supplier"), kRangeCell, kRangeText, 8, "Supplier", "Supplier", false, false, true,
                  "pop_supplier", 0});
      }
      trap.Line(5);
      // The generic name has no list number, so the code cells of the 30 lists in a mode share
      // one, "sop_price_list" or "pop_price_list", while each range name stays distinct.
      Register(list, base,
               {DetRngName("price_list"), kRangeCell, kRangeText, 3, "Price List " + n, "", false, false, true,
                p + "_price_list", 0});
      trap.Line(6);
      Register(list, base,
               {DetRngName("currency_code"), kRangeCell, kRangeText, 3, "Currency " + n, "", false, false, true,
                "currency", 0});
      trap.Line(7);
      Register(
          list, base,
          {DetRngName("description"), kRangeCell, kRangeText, 20, "Description " + n, "", false, false, false, "", 0});
      trap.Line(8);
      Register(list, base,
               {DetRngName("start_date"), kRangeColumn, kRangeDate, 20, "Promotion start date", "Start Date", false,
                false, true, "gen_date", 0});
      trap.Line(9);
      Register(list, base,
               {DetRngName("end_date"), kRangeColumn, kRangeDate, 20, "Promotion end date", "End Date", false, false,
                true, "gen_date", 0});
      trap.Line(10);
      Register(
          list, base,
          {DetRngName("price"), kRangeColumn, kRangeNumber, 20, "Price", "Price " + n, false, false, false, "", dec});
      trap.Line(11);
      Register(list, base,
               {DetRngName("new_price"), kRangeColumn, kRangeNumber, 20, "New Price", "New Price " + n, false, false,
                false, "", dec});
      trap.Line(12);
      Register(
          list, base,
          {DetRngName("VAT"), kRangeColumn, kRangeText, 1, "Vat Inc ", "Vat Inc " + n, false, false, false, "", 0});
      trap.Line(13);
      Register(list, base,
               {DetRngName("unit_code"), kRangeColumn, kRangeText, 6, "Unit Code", "Unit Code " + n, false, false,
                false, "", 0});
    }
  } catch (...) {
    trap.Reraise();
  }
}

bool clsPriceListSheet::ExistsDet(std::string_view name) { return m_oIrList->RangeExists(DetRngName(name)); }

// Sales lists are checked before purchase lists, and the first failure ends the check, so a faulty
// sales list hides faults in purchase lists. On failure the mode and index still point at the list
// that was refused; on success they are left at purchase and 30.
void clsPriceListSheet::ValidateRanges() {
  ErrorTrap trap("ValidateRanges", "clsPriceListSheet");
  try {
    trap.Line(1);
    m_ePriceMode = eSOPPriceList;
    trap.Line(2);
    ValidateModuleRanges();
    trap.Line(3);
    m_ePriceMode = ePOPPriceList;
    trap.Line(4);
    ValidateModuleRanges();
  } catch (...) {
    trap.Reraise();
  }
}

std::vector<std::string> clsPriceListSheet::UnusableRanges() {
  std::vector<std::string> found;
  for (size_t i = 0; i < m_oIrList->DefinitionCount(); ++i) {
    // Walks the definitions by position, which gives the catalogue order, and keeps a name only
    // when the range list gives a reason for it. An empty result means no definition had a reason.
    const std::string& name = m_oIrList->Definition(i).RangeName();
    const std::string why = m_oIrList->UnusableReason(name);
    if (!why.empty()) found.push_back(name + ": " + why);
  }
  return found;
}

// Checks the lists of the current mode in two passes: the first notes which lists have a range
// placed and tests their date pairs, the second tests those lists for completeness. A date fault
// is therefore reported ahead of an incomplete list with a lower number: if list 01 lacks its
// price and list 04 has only a start date, the error names 04.
void clsPriceListSheet::ValidateModuleRanges() {
  ErrorTrap trap("ValidateModuleRanges", "clsPriceListSheet");
  try {
    const std::string prefix = m_ePriceMode == eSOPPriceList ? "SOP" : "POP";
    const auto listNumber = [this] { return TwoDigits(m_iPriceIndex + 1); };
    bool aDefined[kPriceListsPerMode + 1] = {};
    trap.Line(1);
    for (m_iPriceIndex = 0; m_iPriceIndex < kPriceListsPerMode; ++m_iPriceIndex) {
      trap.Line(2);
      // One of these eight ranges is enough to count the list as in use. The currency and supplier
      // cells are not among them, so a sheet with only "pop_supplier05" placed for list 05 passes
      // as not using that list.
      aDefined[m_iPriceIndex] = ExistsDet("price_list") || ExistsDet("price") || ExistsDet("description") ||
                                ExistsDet("new_price") || ExistsDet("VAT") || ExistsDet("start_date") ||
                                ExistsDet("end_date") || ExistsDet("unit_code");
      trap.Line(3);
      // Unequal answers mean exactly one of the two dates is placed; both or neither is accepted.
      if (ExistsDet("start_date") != ExistsDet("end_date")) {
        trap.Line(4);
        RaiseAppError(kRangesInvalid,
                      " Complete date range (start and end) need to be present or no date range at all. " +
                          std::string(" (Price List: ") + prefix + "-" + listNumber() + ")");
      }
    }
    trap.Line(5);
    for (m_iPriceIndex = 0; m_iPriceIndex < kPriceListsPerMode; ++m_iPriceIndex) {
      if (!aDefined[m_iPriceIndex]) continue;
      trap.Line(6);
      // A list in use needs its code, price and new price; the other ranges stay optional here.
      // For example, a sheet that carries "sop_VAT03" alone marks index 2 as used and fails here
      // with "SOP Group Price list 03 Should Be fully defined".
      if (!(ExistsDet("price_list") && ExistsDet("price") && ExistsDet("new_price"))) {
        trap.Line(7);
        RaiseAppError(kRangesInvalid, prefix + " Group Price list " + listNumber() + " Should Be fully defined");
      }
      trap.Line(8);
      if (m_ePriceMode == ePOPPriceList && !ExistsDet("supplier")) {
        trap.Line(9);
        RaiseAppError(kRangesInvalid, prefix + " POP Price List range without a supplier's range ");
      }
    }
  } catch (...) {
    trap.Reraise();
  }
}

// ---- Header cells filled one at a time (a picked purchase list) ----

void clsPriceListSheet::PopulateHeaderCell(std::string_view name, const std::string& value) {
  // The name is built once and tested before Item is called, which is what makes a missing header
  // cell a silent no-op.
  const std::string range = DetRngName(name);
  if (!m_oIrList->RangeExists(range)) return;
  m_oIrList->Item(range)->Value(com::Variant(value));
}

void clsPriceListSheet::PopulateSupplierRange(const std::string& value) { PopulateHeaderCell("supplier", value); }

void clsPriceListSheet::PopulateDescriptionRange(const std::string& value) { PopulateHeaderCell("description", value); }

void clsPriceListSheet::PopulatePOPPriceListRange(const std::string& value) { PopulateHeaderCell("price_list", value); }

// ---- writes: downloaded values into the current list's ranges ------------------------------

std::shared_ptr<clsOrvPriceListDetail> clsPriceListSheet::OrvPriceListDetail() {
  if (!m_oOrvPriceList) {
    throw com::Error(com::vbErr::ObjectNotSet, "",
                     "Object variable or With block variable not set (the sheet's OrvPriceList)");
  }
  return m_oOrvPriceList->OrvPriceListDetail();
}

// Header values go to row 1 of their ranges whatever Row is set to, so this can run before a
// detail row is selected. The mode and index must already name the target list.
void clsPriceListSheet::PopulateHeaderRanges() {
  ErrorTrap trap("PopulateHeaderRanges", "clsPriceListSheet");
  try {
    if (!m_oOrvPriceList) OrvPriceListDetail();  // fails naming the missing header object
    const clsOrvPriceList& header = *m_oOrvPriceList;
    trap.Line(1);
    m_oIrList->SetText(DetRngName("price_list"), header.PriceList(), 1);
    trap.Line(2);
    m_oIrList->SetText(DetRngName("currency_code"), header.CurrencyCode(), 1);
    trap.Line(3);
    m_oIrList->SetText(DetRngName("description"), header.Description(), 1);
    trap.Line(4);
    if (m_ePriceMode == ePOPPriceList) {
      trap.Line(5);
      PopulateSupplierRange(m_oOrvPriceList->Supplier());
    }
  } catch (...) {
    trap.Reraise();
  }
}

// The ERP's stock value decimals are read afresh for each value: a company may change them
// between two downloads while the engine lives.
double clsPriceListSheet::RoundToStockDecimals(double value) {
  // The value is scaled up, rounded to a whole number and scaled back. With 2 decimals, 0.125
  // becomes 12.5, then 12, then 0.12, while 0.375 becomes 37.5, then 38, then 0.38. The setting
  // comes from the connection and not from m_iStockValueDecPlaces, which only shapes the range
  // definitions.
  const int16_t decimals = SageConnection()->Settings()->StockValueDecimals();
  const double scale = std::pow(10.0, decimals);
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return std::nearbyint(value * scale) / scale;
}

// These columns have no mode or list number in their names, so they are the same cells for every
// list. Row must be set first, as it picks the cell in each column.
void clsPriceListSheet::PopulateDetailHeadings() {
  ErrorTrap trap("PopulateDetailHeadings", "clsPriceListSheet");
  try {
    trap.Line(1);
    clsOrvPriceListDetail& detail = *OrvPriceListDetail();
    m_oIrList->SetText("product", detail.ProductCode(), m_lRow);
    trap.Line(2);
    m_oIrList->SetText("customer", detail.Customer(), m_lRow);
    trap.Line(3);
    m_oIrList->SetText("customer_name", detail.CustomerName(), m_lRow);
    trap.Line(4);
    m_oIrList->SetText("product_desc", detail.ProductDescription(), m_lRow);
    trap.Line(5);
    m_oIrList->SetNumber("standard_price", RoundToStockDecimals(detail.StandardPrice()), m_lRow);
    trap.Line(6);
    m_oIrList->SetNumber("standard_cost", RoundToStockDecimals(detail.StandardCost()), m_lRow);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListSheet::PopulatePriceDetails() {
  ErrorTrap trap("PopulatePriceDetails", "clsPriceListSheet");
  try {
    trap.Line(1);
    clsOrvPriceListDetail& detail = *OrvPriceListDetail();
    // The start date decides for both dates: a line with only an end date writes neither. Skipped
    // cells are not cleared and keep what they held.
    if (!detail.StartDate().IsZero()) {
      trap.Line(2);
      m_oIrList->SetDate(DetRngName("start_date"), detail.StartDate(), m_lRow);
      trap.Line(3);
      m_oIrList->SetDate(DetRngName("end_date"), detail.EndDate(), m_lRow);
    }
    trap.Line(4);
    // Price and new price are written as the detail line holds them, without the rounding that the
    // standard price and cost go through.
    m_oIrList->SetNumber(DetRngName("price"), detail.price(), m_lRow);
    trap.Line(5);
    m_oIrList->SetNumber(DetRngName("new_price"), detail.NewPrice(), m_lRow);
    trap.Line(6);
    m_oIrList->SetText(DetRngName("VAT"), detail.VATIndicator(), m_lRow);
    trap.Line(7);
    m_oIrList->SetText(DetRngName("unit_code"), detail.UnitCode(), m_lRow);
  } catch (...) {
    trap.Reraise();
  }
}

// Both steps write to the same Row. Filling a second list on that row writes the common columns
// again, from the detail line current at that time, and adds that list's own columns.
void clsPriceListSheet::PopulateDetailRanges() {
  ErrorTrap trap("PopulateDetailRanges", "clsPriceListSheet");
  try {
    trap.Line(1);
    PopulateDetailHeadings();
    trap.Line(2);
    PopulatePriceDetails();
  } catch (...) {
    trap.Reraise();
  }
}

// ---- Reading the sheet ----

namespace {

constexpr const char* kSheetModule = "clsPriceListSheet";

// The header object a read fills, or error 91 when none was given.
clsOrvPriceList& HeaderObject(const std::shared_ptr<clsOrvPriceList>& list) {
  if (!list) throw com::Error(com::vbErr::ObjectNotSet, kSheetModule, "No price list is given to the sheet");
  return *list;
}

}  // namespace

void clsPriceListSheet::GetHeaderRanges() {
  ErrorTrap trap("GetHeaderRanges", kSheetModule);
  try {
    trap.Line(1);
    clsOrvPriceList& list = HeaderObject(m_oOrvPriceList);
    std::string text;
    trap.Line(2);
    // The argument is evaluated first, so GetText has filled the text and its result is stored as
    // the presence flag before the next statement hands the text over. The same variable is reused
    // for each field, so each pair of statements must stay together and in this order.
    list.IsPriceList(m_oIrList->GetText(DetRngName("price_list"), text, 1));
    list.PriceList(text);
    trap.Line(3);
    list.IsCurrencyCode(m_oIrList->GetText(DetRngName("currency_code"), text, 1));
    list.CurrencyCode(text);
    trap.Line(4);
    list.IsDescription(m_oIrList->GetText(DetRngName("description"), text, 1));
    list.Description(text);
    trap.Line(5);
    if (m_ePriceMode == ePOPPriceList) {
      list.IsSupplier(m_oIrList->GetText(DetRngName("supplier"), text, 1));
      list.Supplier(text);
    } else {
      // a sales list has no supplier, whatever the object held before
      list.Supplier(std::string());
    }
  } catch (...) {
    trap.Reraise();
  }
}

// The names are rebuilt only when the mode or index differs from those they were made for. The
// index starts at -1, which no list has, so the first call fills them. The returned reference is
// to a member whose contents change with the next list.
const clsPriceListSheet::DetailNames& clsPriceListSheet::CurrentDetailNames() {
  DetailNames& n = m_detailNames;
  if (n.mode == m_ePriceMode && n.index == m_iPriceIndex) return n;
  n.mode = m_ePriceMode;
  n.index = m_iPriceIndex;
  n.startDate = DetRngName("start_date");
  n.endDate = DetRngName("end_date");
  n.newPrice = DetRngName("new_price");
  n.price = DetRngName("price");
  n.unitCode = DetRngName("unit_code");
  n.vat = DetRngName("VAT");
  return n;
}

clsPriceListSheet::DetailColumns& clsPriceListSheet::CurrentDetailColumns() {
  DetailColumns& c = m_detailColumns;
  // A change of Row alone keeps the cached columns, which is what makes reading many rows of one
  // list cheap. Changing the mode or index replaces all eight, including product and customer,
  // though their names are the same for every list. The test on product covers the state before
  // the first fill.
  if (c.product && c.mode == m_ePriceMode && c.index == m_iPriceIndex) return c;
  const DetailNames& names = CurrentDetailNames();
  c.product = m_oIrList->Column("product");
  c.customer = m_oIrList->Column("customer");
  c.startDate = m_oIrList->Column(names.startDate);
  c.endDate = m_oIrList->Column(names.endDate);
  c.newPrice = m_oIrList->Column(names.newPrice);
  c.price = m_oIrList->Column(names.price);
  c.unitCode = m_oIrList->Column(names.unitCode);
  c.vat = m_oIrList->Column(names.vat);
  c.mode = m_ePriceMode;
  c.index = m_iPriceIndex;
  return c;
}

void clsPriceListSheet::GetDetailRanges() {
  ErrorTrap trap("GetDetailRanges", kSheetModule);
  try {
    trap.Line(1);
    // The shared pointer is held for the whole read, so the line stays alive while the reference
    // to it is in use.
    const std::shared_ptr<clsOrvPriceListDetail> detail = OrvPriceListDetail();
    clsOrvPriceListDetail& line = *detail;
    std::string text;
    double number = 0;
    com::Date date;
    DetailColumns& columns = CurrentDetailColumns();
    trap.Line(2);
    line.IsProductCode(columns.product->GetText(text, m_lRow));
    // The text is moved into the line, so its content must not be relied on afterwards; its next
    // use is as the target of another GetText.
    line.ProductCode(std::move(text));
    trap.Line(3);
    if (m_ePriceMode == eSOPPriceList) {
      // a purchase row carries no customer: its supplier is the list's
      line.IsCustomer(columns.customer->GetText(text, m_lRow));
      line.Customer(std::move(text));
    }
    trap.Line(4);
    line.IsStartDate(columns.startDate->GetDate(date, m_lRow));
    line.StartDate(date);
    trap.Line(5);
    line.IsEndDate(columns.endDate->GetDate(date, m_lRow));
    line.EndDate(date);
    trap.Line(6);
    line.IsNewPrice(columns.newPrice->GetNumber(number, m_lRow));
    line.NewPrice(number);
    trap.Line(7);
    line.IsPrice(columns.price->GetNumber(number, m_lRow));
    line.price(number);
    trap.Line(8);
    line.IsUnitCode(columns.unitCode->GetText(text, m_lRow));
    line.UnitCode(std::move(text));
    trap.Line(9);
    line.IsVatIndicator(columns.vat->GetText(text, m_lRow));
    line.VATIndicator(std::move(text));
  } catch (...) {
    trap.Reraise();
  }
}

// Each column gets its own walk, with its own set of codes already seen. The unit column depends
// on the current mode and index, so the list must be selected first; in purchase mode the
// customers come back empty.
clsPriceListSheet::ListCodes clsPriceListSheet::GetListCodes(int32_t lRows) {
  return {GetColumnCodes(CodeColumn::Products, lRows), GetColumnCodes(CodeColumn::Customers, lRows),
          GetColumnCodes(CodeColumn::Units, lRows)};
}

// Codes come back in the order the walk first meets them, compared exactly, so "a1" and "A1" are
// two codes. Cells holding "A1", "B2", "A1" and an empty text give "A1" and "B2". An absent range
// gives an empty result, not an error.
std::vector<std::string> clsPriceListSheet::GetColumnCodes(CodeColumn which, int32_t lRows) {
  std::vector<std::string> codes;
  if (which == CodeColumn::Customers && m_ePriceMode != eSOPPriceList) return codes;
  const std::string name = which == CodeColumn::Products    ? "product"
                           : which == CodeColumn::Customers ? "customer"
                                                            : CurrentDetailNames().unitCode;
  if (!m_oIrList->RangeExists(name)) return codes;
  // The column's cells come in one walk over those that hold a value: the rows then read the
  // same cells one by one, and reading them here by name and row as well would cost as much
  // again. A text cell's code is seen through a view of the sheet's text, which stays as it is
  // while the walk runs; only a code that is new to the column is copied.
  std::deque<std::string> converted;  // codes that were numbers, dates or Booleans in their cells
  const std::shared_ptr<excel::Range> column = m_oIrList->Item(name);
  // the set's nodes live as long as the walk: taken from one buffer, freed at once
  std::pmr::monotonic_buffer_resource nodes;
  // Declared after the buffer it allocates from, so it is destroyed first, while its nodes' memory
  // still exists.
  std::pmr::unordered_set<std::string_view> seen(&nodes);
  column->ForEachContent([&](int32_t lRow, int32_t /*column*/, const excel::CellContent& content) {
    // a cell holding an error value is no code: its row reports it when it is read
    if (lRow > lRows || content.kind == excel::CellContent::Kind::Error) return;
    std::string_view text = content.text;
    if (content.kind != excel::CellContent::Kind::Text) text = converted.emplace_back(content.ToVariant().ToString());
    // The insert reports whether the text was new, so one lookup both tests and records it.
    // Converted cells go through the same set, so a number whose text equals an earlier text cell
    // is not listed twice.
    if (!text.empty() && seen.insert(text).second) codes.emplace_back(text);
  });
  return codes;
}

bool clsPriceListSheet::PriceListCodeRangeExists() { return ExistsDet("price_list"); }

// Reads the cell without testing for it, so PriceListCodeRangeExists is the question to ask first
// when the range may be absent.
std::string clsPriceListSheet::PriceListCodeValue() {
  return m_oIrList->Item(DetRngName("price_list"))->Value().ToString();
}

bool clsPriceListSheet::DescriptionRangeExists() { return ExistsDet("description"); }

// Testing the start date alone is enough once ValidateRanges has passed, because it refuses a list
// that has just one of the two dates.
bool clsPriceListSheet::DateRangeExists() { return ExistsDet("start_date"); }

// Either column is enough. The standard cost is not asked about, so a sheet carrying only that one
// answers false.
bool clsPriceListSheet::IsProductInfoRanges() {
  return m_oIrList->RangeExists("product_desc") || m_oIrList->RangeExists("standard_price");
}

}  // namespace OrvPriceListEx
