/*
 * Checks price lines one at a time, gathers them in the array of a clsPriceListD and turns that
 * array into the rows of the list. A caller sets the line's members and AddPriceToArray appends
 * them as one row. Then ValidateAndMergeArray looks for overlaps, brings in stored rows if the
 * handling method asks for it and leaves the array sorted, which SaveArray needs to number the
 * rows. The handling method must be set before lines are added, as it decides what is left empty
 * for the merge. ReadStoredRowsAhead can fetch stored rows early and holds back a failure until
 * the merge.
 */
#include "engine/pricelist/clsOrvPriceListDetail.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <utility>

#include "components/common/IsBlank.h"
#include "engine/contracts/CustomerReader.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/UnitChecker.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "engine/lookup/clsValidProductService.h"
#include "engine/pricelist/ValidateHeaderLengths.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsOrvPriceListDetail";
constexpr const char* kCrLf = "\r\n";
constexpr const char* kOverlapExisting = "Product/Customer/Dates combinations overlap with existing data";

// A sequence number as the pattern "00" gives it (one is made for every dated row saved).
std::string SequenceText(int32_t n) {
  // An int32_t takes at most 11 characters with its sign, so to_chars cannot run out of room and
  // its error code needs no test.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string text(digits, end);
  // 5 becomes "05", while 42 already has its two digits.
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

// Compares the texts as they stand, so codes that differ in case or trailing blanks are two
// groups. Callers also test for row 0, because the empty texts they begin with could match a first
// row whose codes are blank.
bool SameGroup(const clsPriceListD& a, const std::string& sProduct, const std::string& sCustomer) {
  return a.product_code() == sProduct && a.customer_code() == sCustomer;
}

}  // namespace

clsOrvPriceListDetail::clsOrvPriceListDetail() = default;
clsOrvPriceListDetail::~clsOrvPriceListDetail() = default;

// ---- owned objects --------------------------------------------------------------------------

std::shared_ptr<contracts::ErpConnection> clsOrvPriceListDetail::SageConnection() {
  // A connection made on first use is handed to the array and readers as a set one is.
  if (!m_oConnection) SageConnection(NewErpConnection());
  return KeptErpConnection(m_oConnection);
}

template <class Reader>
void clsOrvPriceListDetail::HandConnectionTo(Reader& reader) {
  // Connections are compared as pointers, and a reader that has this one already is left alone.
  // The first test keeps two nulls from counting as a match: without a connection,
  // SageConnection() makes one first.
  if (!m_oConnection || reader.SageConnection() != m_oConnection) reader.SageConnection(SageConnection());
}

// The unit checker is not told here; ValidateVATUnit hands it the connection before each check.
void clsOrvPriceListDetail::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  PriceListD().SageConnection(m_oConnection);
  ValidProductService().SageConnection(m_oConnection);
  if (m_oCustomerReader) m_oCustomerReader->SageConnection(m_oConnection);
}

// This one object is both the current row and the array of all rows: each step through the array
// replaces the values that its row getters return.
clsPriceListD& clsOrvPriceListDetail::PriceListD() {
  if (!m_oPriceListD) {
    m_oPriceListD = std::make_shared<clsPriceListD>();
    m_oPriceListD->PriceMode(m_ePriceMode);
  }
  return *m_oPriceListD;
}

clsValidProductService& clsOrvPriceListDetail::ValidProductService() {
  if (!m_oValidProductService) m_oValidProductService = std::make_unique<clsValidProductService>();
  return *m_oValidProductService;
}

contracts::CustomerReader& clsOrvPriceListDetail::CustomerReader() {
  if (!m_oCustomerReader) {
    m_oCustomerReader = NewCustomerReader();
    // This may be null; ValidateProductCustomer calls HandConnectionTo before it reads.
    m_oCustomerReader->SageConnection(m_oConnection);
  }
  return *m_oCustomerReader;
}

contracts::UnitChecker& clsOrvPriceListDetail::UnitChecker() {
  if (!m_oUnitChecker) m_oUnitChecker = NewUnitChecker();
  return *m_oUnitChecker;
}

// ---- properties -----------------------------------------------------------------------------

void clsOrvPriceListDetail::PriceMode(eOrvPriceMode mode) {
  m_ePriceMode = mode;
  PriceListD().PriceMode(mode);
}

// The price, like the cost below, belongs to the product the service read last, so
// ValidateProductCode has to run for this line first.
double clsOrvPriceListDetail::StandardPrice() { return ValidProductService().standard_price(); }

double clsOrvPriceListDetail::StandardCost() { return ValidProductService().standard_cost(); }

// This setter and those below check before they assign: a text that is too long throws and leaves
// the old value in place.
void clsOrvPriceListDetail::CurrencyCode(std::string value) {
  ValidateHeaderLengths(value, 8, "CurrencyCode");
  m_sCurrencyCode = std::move(value);
}

void clsOrvPriceListDetail::Customer(std::string value) {
  ValidateHeaderLengths(value, 8, "Customer");
  m_sCustomer = std::move(value);
}

void clsOrvPriceListDetail::ProductCode(std::string value) {
  ValidateHeaderLengths(value, 20, "ProductCode");
  m_sProductCode = std::move(value);
}

// "y" is kept as "Y". Other characters are accepted here too and refused later by ValidateVATUnit.
// toupper is given an unsigned char because a negative value would be undefined behaviour.
void clsOrvPriceListDetail::VATIndicator(std::string value) {
  ValidateHeaderLengths(value, 1, "VATIndicator");
  // One character: only the ASCII letters Y and N pass the check, so ASCII upper case will do.
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m_sVATIndicator = std::move(value);
}

void clsOrvPriceListDetail::UnitCode(std::string value) {
  ValidateHeaderLengths(value, 6, "UnitCode");
  m_sUnitCode = std::move(value);
}

// ---- line checks ----------------------------------------------------------------------------

void clsOrvPriceListDetail::Validate() {
  ErrorTrap trap("Validate", kClass);
  try {
    // The first check that fails ends the validation, so a line with several mistakes reports one:
    // product and customer first, then dates, then VAT flag and unit.
    trap.Line(1);
    ValidateProductCustomer();
    trap.Line(2);
    ValidateDateRange();
    trap.Line(3);
    ValidateVATUnit();
  } catch (...) {
    trap.Reraise();
  }
}

// Returns false only for an unknown code that is refused, leaving the error text to the caller;
// other failures are thrown. An accepted code leaves its description, or an empty one, in
// m_sProductDescription.
bool clsOrvPriceListDetail::ValidateProductCode() {
  ErrorTrap trap("ValidateProductCode", kClass);
  try {
    trap.Line(1);
    clsValidProductService& reader = ValidProductService();
    reader.product(m_sProductCode);
    reader.ServiceType(m_ePriceMode == ePOPPriceList ? 1 : 0);
    trap.Line(2);
    if (!reader.ValidStockService()) {
      trap.Line(3);
      auto settings = SageConnection()->Settings();
      const int32_t policy = m_ePriceMode == ePOPPriceList ? settings->PopProductCheck() : settings->SopProductCheck();
      trap.Line(4);
      // Policy 2 refuses an unknown code, 1 leaves it to the event's handler, and other values
      // accept it without asking.
      if (policy == 2) return false;
      trap.Line(5);
      if (policy == 1) {
        std::string sProductCode = m_sProductCode;
        // Starts as false, so without a handler that agrees the code is refused. The handler sees
        // a copy of the code and cannot change the line's own.
        bool bContinue = false;
        ProductMissingWarning.Raise(sProductCode, bContinue);
        if (!bContinue) return false;
      }
      trap.Line(6);
      // The reader still holds the values of the code it read last: an accepted unknown code
      // has no description and no unit of its own.
      reader.Unit("");
      m_sProductDescription.clear();
      return true;
    }
    trap.Line(7);
    m_sProductDescription = reader.Description();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceListDetail::ValidateProductCustomer() {
  ErrorTrap trap("ValidateProductCustomer", kClass);
  try {
    trap.Line(1);
    // The flag is tested, not the text: setting ProductCode alone is not enough, IsProductCode
    // must be true as well.
    if (!m_bIsProductCode) RaiseAppError(7003, "Product code missing");
    trap.Line(2);
    if (!ValidateProductCode()) RaiseAppError(0, "Product/Service code " + m_sProductCode + " not found");
    trap.Line(3);
    // The object is reused from line to line, so a name left from the last one would show on a
    // line without a customer.
    m_sCustomerName.clear();
    trap.Line(4);
    // In purchase mode m_sCustomer holds the supplier, which the list checks once at its start, so
    // only sales lines look up a customer.
    if (m_ePriceMode == eSOPPriceList && !common::IsBlank(m_sCustomer)) {
      trap.Line(5);
      contracts::CustomerReader& reader = CustomerReader();
      HandConnectionTo(reader);
      reader.Account(m_sCustomer);
      trap.Line(6);
      reader.Read();
      trap.Line(7);
      m_sCustomerName = reader.Name();
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceListDetail::ValidateVATUnit() {
  ErrorTrap trap("ValidateVATUnit", kClass);
  try {
    trap.Line(1);
    // A missing or blank flag is "N" (set as it is: one upper-case letter passes the setter's
    // checks unchanged).
    if (!m_bIsVatIndicator || common::IsBlank(m_sVATIndicator)) m_sVATIndicator.assign("N");
    trap.Line(2);
    // The comparison is exact. The setter stores upper case, but UpdateFromPriceListD takes the
    // flag as the row has it, so a lower-case "y" from there is refused.
    if (m_sVATIndicator != "N" && m_sVATIndicator != "Y") RaiseAppError(7009, "Invalid VatIndicator");
    trap.Line(3);
    contracts::UnitChecker& checker = UnitChecker();
    HandConnectionTo(checker);
    trap.Line(4);
    // A blank unit is not an error; AddPriceToArray or the merge decides what the row gets when
    // the line gave none.
    if (!common::IsBlank(m_sUnitCode)) {
      trap.Line(5);
      checker.UnitCode(m_sUnitCode);
      trap.Line(6);
      checker.Check();
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceListDetail::ValidateDateRange() {
  ErrorTrap trap("ValidateDateRange", kClass);
  try {
    trap.Line(1);
    // Two zero dates make an undated line, which is valid and which each product and customer with
    // dated lines must have by the time of SaveArray.
    if (m_dtStartDate.IsZero() && m_dtEndDate.IsZero()) return;
    trap.Line(2);
    if (m_dtStartDate.IsZero() || m_dtEndDate.IsZero()) RaiseAppError(7012, "Incomplete date range");
    trap.Line(3);
    // Whole days, as the overlap checks compare them: a time of day does not reverse a range.
    if (m_dtEndDate.WholeDays() < m_dtStartDate.WholeDays()) {
      RaiseAppError(
          7012, "End date " + m_dtEndDate.ShortDateText() + " is before start date " + m_dtStartDate.ShortDateText());
    }
  } catch (...) {
    trap.Reraise();
  }
}

// Without validation the product service is not asked about this line's code, and a unit taken
// from it below is that of the code it read last. A caller that passes false must have validated
// this same line just before.
void clsOrvPriceListDetail::AddPriceToArray(bool bValidate, int32_t lLineNum) {
  ErrorTrap trap("AddPriceToArray", kClass);
  try {
    trap.Line(1);
    if (bValidate) Validate();
    trap.Line(2);
    clsPriceListD& d = PriceListD();
    // Empties the row first, so a value whose flag is not set below stays empty and is not
    // inherited from the row before.
    d.Initialise();
    d.price_list(m_sPriceList);
    d.product_code(m_sProductCode);
    d.customer_code(m_sCustomer);
    trap.Line(3);
    // The two flags are stored with the row further down as well, so that a missing price can be
    // told from a price of zero.
    if (m_bIsPrice) d.price(m_dPrice);
    if (m_bIsNewPrice) d.new_price(m_dNewPrice);
    trap.Line(4);
    // In update mode a line without a unit or VAT flag of its own takes the stored row's in the
    // merge, so it is left empty here.
    if (m_bIsUnitCode) {
      d.unit_code(m_sUnitCode);
    } else if (m_eHandleExistingMethod != eUpdateRecords) {
      d.unit_code(ValidProductService().Unit());
    }
    trap.Line(5);
    if (m_bIsVatIndicator) {
      d.vat_inclusive_flag(m_sVATIndicator);
    } else if (m_eHandleExistingMethod != eUpdateRecords) {
      d.vat_inclusive_flag("N");
    }
    trap.Line(6);
    // The start date's flag stands for the pair: in a validated line both dates are there or
    // neither is.
    if (m_bIsStartDate) {
      d.price_start_date(m_dtStartDate);
      d.price_end_date(m_dtEndDate);
    }
    trap.Line(7);
    d.OriginalLineNum(lLineNum);
    d.IsPrice(m_bIsPrice);
    d.IsNewPrice(m_bIsNewPrice);
    d.unit_code_group(kDefaultUnitCodeGroup);
    d.unit_qty_per_price(kDefaultUnitQtyPerPrice);
    trap.Line(8);
    d.AddToArray();
    // Remembers the product's own unit for FillNewLineDefaults, which has only the row's key to go
    // by. Trailing blanks are cut from the code it is filed under, and a later line of the same
    // product replaces the entry.
    if (m_eHandleExistingMethod == eUpdateRecords && !m_bIsUnitCode) {
      m_aProductUnits[std::string(base::TrimRight(d.product_code(), " "))] = ValidProductService().Unit();
    }
  } catch (...) {
    trap.Reraise();
  }
}

// ---- the whole list -------------------------------------------------------------------------

void clsOrvPriceListDetail::FailAtRow(int32_t lRow, int32_t offset, const std::string& sDescription) {
  // Stored before the throw, so that a client can read InvalidRow after catching the error.
  m_lInvalidRow = lRow;
  RaiseAppError(offset, sDescription);
}

// A second clsPriceListD keeps the stored rows in an array of their own, apart from the sheet's,
// until MergeArray joins them. This only prepares the object; the caller still has to read the
// rows.
std::unique_ptr<clsPriceListD> clsOrvPriceListDetail::NewStoredList() {
  auto stored = std::make_unique<clsPriceListD>();
  stored->SageConnection(SageConnection());
  stored->PriceMode(m_ePriceMode);
  stored->price_list(m_sPriceList);
  stored->customer_code(m_sCustomer);
  stored->ClearXArray();
  return stored;
}

// Looks for a dated sheet line that meets a stored row and fails at the first one. With
// bExactMatch false, a sheet with an undated and a dated line for product A1 skips the dated one,
// since the stored rows of A1 will go; a sheet with the dated line alone has it compared with
// them.
void clsOrvPriceListDetail::CheckAgainstStoredRows(clsPriceListD& oStored, bool bExactMatch) {
  clsPriceListD& d = PriceListD();
  d.StartReadXArray();
  while (d.ReadNextKeyXArray()) {
    if (d.price_start_date().IsZero()) continue;
    // Without an exact match the stored rows of a product and customer survive only when the
    // sheet has no undated line for it, and then none of them may meet a dated sheet line.
    if (!bExactMatch && d.FindRowOnArray(d.DateListKey(true)) != -1) continue;
    // The search works on the array of the object it is called on, so the sheet line's values are
    // put into the stored object first. A result of -1 means no overlap.
    oStored.CopyFrom(d);
    if (oStored.FindOverlapOnArray(-1, bExactMatch, -1) == -1) continue;
    FailAtRow(d.OriginalRow(), 7012,
              std::string(kOverlapExisting) + kCrLf + d.ErrDetails() + kCrLf +
                  (bExactMatch ? "(Update Mode - Previously saved are not removed)"
                               : "(Previously saved are kept where the sheet has no record without dates)"));
  }
}

void clsOrvPriceListDetail::FillNewLineDefaults(clsPriceListD& oStored, int32_t lSheetRows) {
  // Update mode leaves a line's unit and VAT flag empty when the sheet gave none, for the stored
  // row to fill; a line that matched no stored row gets what the other modes give it.
  xarray::XArrayDB& a = *PriceListD().XArray();
  // A scratch object, used only to take a key apart into its codes.
  clsPriceListD line;
  line.PriceMode(m_ePriceMode);
  // lSheetRows was counted before the merge, so only the sheet's own rows are visited. This relies
  // on their still being at the front, which is why it has to run before the array is sorted
  // again.
  for (int32_t r = 0; r < lSheetRows; ++r) {
    // A key of text is looked up as it stands, any other by its text.
    const com::Variant& key = a.Value(r, clsPriceListD::colKey);
    if (key.IsString() ? oStored.FindKeyOnArray(key) != -1 : oStored.FindRowOnArray(key.ToString()) != -1) continue;
    const std::string sKey = key.ToString();  // the key cell may move when the row is written
    if (a.Value(r, clsPriceListD::colVatFlag).ToString().empty()) a.Value(r, clsPriceListD::colVatFlag, "N");
    if (a.Value(r, clsPriceListD::colUnitCode).ToString().empty()) {
      line.ExtractDateKey(sKey);
      // An entry is there when AddPriceToArray took a line of this product without a unit; with no
      // entry the cell stays empty.
      const auto unit = m_aProductUnits.find(line.product_code());
      if (unit != m_aProductUnits.end()) a.Value(r, clsPriceListD::colUnitCode, unit->second);
    }
  }
}

// Counts the dated rows of each product and customer. It runs in the merge, before anything is
// written, so a group that is too large does not fail halfway through SaveArray. The array must be
// sorted, as a group is taken to be one unbroken run of rows.
void clsOrvPriceListDetail::CheckSequenceLimit() {
  clsPriceListD& d = PriceListD();
  std::string sProduct;
  std::string sCustomer;
  int32_t lDated = 0;
  d.StartReadXArray();
  while (d.ReadNextKeyXArray()) {
    if (d.CurrentRow() == 0 || !SameGroup(d, sProduct, sCustomer)) {
      sProduct = d.product_code();
      sCustomer = d.customer_code();
      lDated = 0;
    }
    if (d.price_start_date().IsZero()) continue;
    // The count goes up before the test, so row number kMaxDatedRows still passes and the next one
    // fails. Undated rows are not counted because they are saved without a sequence number.
    if (++lDated <= kMaxDatedRows) continue;
    FailAtRow(d.OriginalRow(), 7012,
              "More than " + std::to_string(kMaxDatedRows) +
                  " promotional date ranges for one product and customer (sequence numbers 00 to 99)" + kCrLf +
                  d.ErrDetails());
  }
}

void clsOrvPriceListDetail::ValidateAndMergeArray(bool NoDates) {
  ErrorTrap trap("ValidateAndMergeArray", kClass);
  try {
    trap.Line(1);
    clsPriceListD& d = PriceListD();
    // Sorting brings the rows of each product and customer together, which the overlap check,
    // CheckSequenceLimit and SaveArray all depend on.
    d.SortByListKey();
    trap.Line(2);
    if (d.CheckForOverlapsOnArray() != -1) {
      FailAtRow(d.OriginalRow(), 7012,
                std::string("Product/Customer/Dates combinations overlap with other data ") + kCrLf + d.ErrDetails());
    }
    trap.Line(3);
    // With the other handling methods the sheet's lines are the whole result: they are sorted
    // already, so only their number is left to check.
    if (!MergesStoredRows()) {
      CheckSequenceLimit();
      return;
    }
    trap.Line(4);
    const bool bExactMatch = m_eHandleExistingMethod == eUpdateRecords;
    clsPriceListD& stored = TakeStoredList();
    // The database returns the rows in no order; sorted, each product and customer's rows follow
    // their undated row, as the overlap scan needs them. (Sorted here, not when read: a list
    // merged while another is written reads its rows beforehand and sorts them here meanwhile.)
    stored.SortByListKey();
    trap.Line(5);
    d.StartReadXArray();
    trap.Line(6);
    // NoDates drops this check in update mode alone; when stored rows are deleted by product and
    // customer it changes nothing.
    if (!(bExactMatch && NoDates)) CheckAgainstStoredRows(stored, bExactMatch);
    trap.Line(7);
    // Has to be taken before MergeArray, which can add stored rows to this same array.
    const int32_t lSheetRows = d.XArrayRowCount();
    d.MergeArray(stored, bExactMatch);
    if (bExactMatch) FillNewLineDefaults(stored, lSheetRows);
    trap.Line(8);
    // The merge disturbs the order, and SaveArray needs the undated row at the head of each group.
    d.SortByListKey();
    trap.Line(9);
    // The limit applies to the merged groups: 60 dated lines from the sheet and 60 kept from the
    // database are each within it, but together make 120, more than the numbers 00 to 99 can tell
    // apart.
    CheckSequenceLimit();
    // The stored rows are merged; the object that read them stays until the list starts or
    // ends again, when the connection is idle (another list's write may be using it now).
    stored.ClearXArray();
  } catch (...) {
    trap.Reraise();
  }
}

// The read ahead and the merge share this one test, so rows are not fetched for a method that
// would ignore them.
bool clsOrvPriceListDetail::MergesStoredRows() const {
  return m_eHandleExistingMethod == eDeleteForProdCust || m_eHandleExistingMethod == eUpdateRecords;
}

void clsOrvPriceListDetail::ReadStoredRowsAhead() {
  // A second call starts afresh, and rows read under an earlier handling method are gone even if
  // the present one needs none.
  DropStoredRows();
  if (!MergesStoredRows()) return;
  // Set before the read, so that a failed read also counts as done and TakeStoredList reports it
  // instead of reading again.
  m_bStoredAhead = true;
  try {
    m_pStored = NewStoredList();
    // Only read now: the array is made of them in the merge, on the merge's thread.
    m_pStored->FetchStoredRows();
  } catch (...) {
    // Kept, not thrown: the failure comes out in ValidateAndMergeArray, where it is reported as
    // the merge's own error.
    m_pStoredAheadFailure = std::current_exception();
  }
}

// Yields the stored rows in one of three ways: read now, built from the rows fetched ahead, or by
// throwing the failure of that fetch. The reference is to the object in m_pStored and ends with
// DropStoredRows or the next read.
clsPriceListD& clsOrvPriceListDetail::TakeStoredList() {
  // Taking the flag also clears it, so rows fetched ahead serve one merge and a later one reads
  // the database again.
  if (!std::exchange(m_bStoredAhead, false)) {
    m_pStored = NewStoredList();
    m_pStored->LoadStoredRowsToXArray();
  } else if (m_pStoredAheadFailure) {
    std::rethrow_exception(std::exchange(m_pStoredAheadFailure, nullptr));
  } else {
    m_pStored->BuildStoredRows();
  }
  return *m_pStored;
}

// The three members are cleared together: a flag left set without its object would have
// TakeStoredList use a null pointer.
void clsOrvPriceListDetail::DropStoredRows() {
  m_bStoredAhead = false;
  m_pStoredAheadFailure = nullptr;
  m_pStored.reset();
}

// Writes the sorted array row by row, numbering the dated rows within each product and customer.
// It opens no transaction itself; if a row fails, those inserted before it are undone only by the
// caller's rollback.
void clsOrvPriceListDetail::SaveArray() {
  ErrorTrap trap("SaveArray", kClass);
  try {
    trap.Line(1);
    clsPriceListD& d = PriceListD();
    d.StartReadXArray();
    // The product and customer of the row before, to tell where a group starts.
    std::string sPrevProduct;
    std::string sPrevCustomer;
    int16_t iSequence = 0;
    trap.Line(2);
    while (d.ReadNextXArray()) {
      trap.Line(3);
      if (d.CurrentRow() == 0 || !SameGroup(d, sPrevProduct, sPrevCustomer)) {
        trap.Line(4);
        // Sorting puts the undated row first, so a group that begins with a date has none.
        if (!d.price_start_date().IsZero()) {
          FailAtRow(d.OriginalRow(), 7012,
                    std::string("Promotional dates given but no record without dates found.") + kCrLf + d.ErrDetails());
        }
        // One below the first number, as it is raised before use: the undated row is saved with an
        // empty sequence number, the dated rows after it with "00", "01" and so on.
        iSequence = -1;
        d.sequence_number("");
      } else {
        trap.Line(5);
        ++iSequence;
        d.sequence_number(SequenceText(iSequence));
      }
      trap.Line(6);
      // Kept as read from the array, before the supplier may replace the customer code below; the
      // next row is compared with these values.
      sPrevProduct = d.product_code();
      sPrevCustomer = d.customer_code();
      trap.Line(7);
      if (m_ePriceMode == ePOPPriceList) d.customer_code(m_sCustomer);
      trap.Line(8);
      d.InsertRow();
      // Back to step 2, so that a failure to read the next row is not reported as a failed insert.
      trap.Line(2);
    }
  } catch (...) {
    trap.Reraise();
  }
}

// Fills the line from a row without the setters' checks. The flags such as IsPrice and IsUnitCode
// are not touched, so a caller that goes on to AddPriceToArray has to set them itself.
void clsOrvPriceListDetail::UpdateFromPriceListD(const clsPriceListD& o) {
  ErrorTrap trap("UpdateFromPriceListD", kClass);
  try {
    trap.Line(1);
    m_sProductCode = o.product_code();
    trap.Line(2);
    if (m_ePriceMode == eSOPPriceList) {
      m_sCustomer = o.customer_code();
      m_sCustomerName = o.customer_name();
    } else {
      m_sCustomer.clear();
    }
    trap.Line(3);
    m_dPrice = o.price();
    m_dNewPrice = o.new_price();
    m_sVATIndicator = o.vat_inclusive_flag();
    m_sUnitCode = o.unit_code();
    trap.Line(4);
    m_dtStartDate = o.price_start_date();
    m_dtEndDate = o.price_end_date();
  } catch (...) {
    trap.Reraise();
  }
}

// Copies the line's values, their flags and the handling method. The connection, the price mode,
// the list code and the array of rows stay this object's own, so a new member that describes a
// line has to be added here by hand.
void clsOrvPriceListDetail::CopyFrom(const clsOrvPriceListDetail& o) {
  ErrorTrap trap("CopyFrom", kClass);
  try {
    trap.Line(1);
    m_sUnitCode = o.m_sUnitCode;
    m_sVATIndicator = o.m_sVATIndicator;
    m_sProductCode = o.m_sProductCode;
    m_sCustomer = o.m_sCustomer;
    m_dNewPrice = o.m_dNewPrice;
    m_bIsCustomer = o.m_bIsCustomer;
    m_dPrice = o.m_dPrice;
    m_bIsProductCode = o.m_bIsProductCode;
    m_bIsPrice = o.m_bIsPrice;
    m_bIsUnitCode = o.m_bIsUnitCode;
    m_bIsNewPrice = o.m_bIsNewPrice;
    m_bIsVatIndicator = o.m_bIsVatIndicator;
    m_sCurrencyCode = o.m_sCurrencyCode;
    m_eValidationMode = o.m_eValidationMode;
    m_sProductDescription = o.m_sProductDescription;
    m_sCustomerName = o.m_sCustomerName;
    m_dtStartDate = o.m_dtStartDate;
    m_bIsEndDate = o.m_bIsEndDate;
    m_bIsStartDate = o.m_bIsStartDate;
    m_dtEndDate = o.m_dtEndDate;
    m_eHandleExistingMethod = o.m_eHandleExistingMethod;
  } catch (...) {
    trap.Reraise();
  }
}

// Clears what was gathered for the last list: the rows, the units remembered by product and the
// stored rows. The current line's values and flags stay.
void clsOrvPriceListDetail::InitialiseList() {
  PriceListD().ClearXArray();
  m_aProductUnits.clear();
  DropStoredRows();
}

void clsOrvPriceListDetail::DebugList() { PriceListD().DebugList(); }

// ---- late binding ---------------------------------------------------------------------------

com::EventConnection clsOrvPriceListDetail::ConnectEvent(std::string_view event, com::EventSink sink) {
  // Event names are matched without regard to case.
  if (base::EqualsNoCase(event, "ProductMissingWarning"))
    return com::ConnectSink(ProductMissingWarning, std::move(sink));
  NoSuchEvent(TypeName(), event);
}

namespace {

using T = clsOrvPriceListDetail;
using com::Args;
using com::Variant;

// Turns an argument of a call by name into a reference to the object. One that holds no such
// object fails with ObjectNotSet and the parameter's name. The reference is meant for the length
// of the call, while the caller's argument holds the object.
template <class O>
O& ObjectArg(Args args, size_t index, std::string_view name) {
  auto object = com::Arg(args, index, name).As<O>();
  if (!object) {
    throw com::Error(com::vbErr::ObjectNotSet, "",
                     "Object variable or With block variable not set (" + std::string(name) + ")");
  }
  return *object;
}

// Methods with parameters are wrapped in lambdas that convert the arguments, fill in those left
// out and return an empty Variant. ReadStoredRowsAhead is not in the table and so cannot be called
// by name.
com::DispatchTable<T> BuildMembers() {
  com::DispatchTable<T> t;
  t.Get("SageConnection", [](T& o, Args) { return Variant(o.SageConnection()); })
      .Set("SageConnection", &T::SageConnection)
      .Property("OriginalLineNumber", &T::OriginalLineNumber, &T::OriginalLineNumber)
      .Property("PriceMode", &T::PriceMode, &T::PriceMode)
      .Property("HandleExistingMethod", &T::HandleExistingMethod, &T::HandleExistingMethod)
      .Get("InvalidRow", &T::InvalidRow)
      .Property("EndDate", &T::EndDate, &T::EndDate)
      .Property("IsStartDate", &T::IsStartDate, &T::IsStartDate)
      .Property("IsEndDate", &T::IsEndDate, &T::IsEndDate)
      .Property("StartDate", &T::StartDate, &T::StartDate)
      .Get("CustomerName", &T::CustomerName)
      .Property("ProductDescription", &T::ProductDescription, &T::ProductDescription)
      .Get("StandardPrice", [](T& o, Args) { return Variant(o.StandardPrice()); })
      .Property("ValidationMode", &T::ValidationMode, &T::ValidationMode)
      .Property("CurrencyCode", &T::CurrencyCode, &T::CurrencyCode)
      .Property("IsVatIndicator", &T::IsVatIndicator, &T::IsVatIndicator)
      .Property("IsNewPrice", &T::IsNewPrice, &T::IsNewPrice)
      .Property("IsUnitCode", &T::IsUnitCode, &T::IsUnitCode)
      .Property("IsPrice", &T::IsPrice, &T::IsPrice)
      .Property("IsProductCode", &T::IsProductCode, &T::IsProductCode)
      .Property("price", &T::price, &T::price)
      .Property("PriceList", &T::PriceList, &T::PriceList)
      .Property("IsCustomer", &T::IsCustomer, &T::IsCustomer)
      .Property("NewPrice", &T::NewPrice, &T::NewPrice)
      .Property("Customer", &T::Customer, &T::Customer)
      .Property("ProductCode", &T::ProductCode, &T::ProductCode)
      .Property("VATIndicator", &T::VATIndicator, &T::VATIndicator)
      .Property("UnitCode", &T::UnitCode, &T::UnitCode)
      .Method("Validate", &T::Validate)
      .Method("AddPriceToArray",
              [](T& o, Args a) {
                // With both arguments left out the line is validated and gets -1 as its line
                // number.
                o.AddPriceToArray(com::OptArg(a, 0, true).ToBool(), com::OptArg(a, 1, -1).ToLong());
                return Variant();
              })
      .Method("ValidateProductCustomer", &T::ValidateProductCustomer)
      .Method("ValidateVATUnit", &T::ValidateVATUnit)
      .Method("ValidateProductCode", &T::ValidateProductCode)
      .Method("ValidateDateRange", &T::ValidateDateRange)
      .Method("UpdateFromPriceListD",
              [](T& o, Args a) {
                o.UpdateFromPriceListD(ObjectArg<clsPriceListD>(a, 0, "oPriceListD"));
                return Variant();
              })
      .Method("ValidateAndMergeArray",
              [](T& o, Args a) {
                o.ValidateAndMergeArray(com::OptArg(a, 0, false).ToBool());
                return Variant();
              })
      .Method("SaveArray", &T::SaveArray)
      .Method("CopyFrom",
              [](T& o, Args a) {
                o.CopyFrom(ObjectArg<T>(a, 0, "oListDetail"));
                return Variant();
              })
      .Method("InitialiseList", &T::InitialiseList)
      .Method("DebugList", &T::DebugList)
      .Get("StandardCost", [](T& o, Args) { return Variant(o.StandardCost()); });
  return t;
}

}  // namespace

const com::MemberTable& clsOrvPriceListDetail::Members() const {
  // One table serves all objects of the class; it is built on the first call.
  static const com::DispatchTable<T> table = BuildMembers();
  return table;
}

}  // namespace OrvPriceListEx
