#pragma once
// One line of a price list, taken from one worksheet row, with its checks against the ERP
// (product or service, customer, VAT flag, unit, date range), and the array of every line the
// list accepted: checked for overlapping dates, merged with the stored rows as the list's
// HandleExistingMethod asks, and saved row by row with their sequence numbers.
//
// Failures are raised with the procedure's context added to the source (ErrorTrap); the
// property setters raise theirs unchanged. A failed merge or save check names the sheet line
// concerned in InvalidRow.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eHandleExistingMethod.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/core/eValidationMode.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/com/EventSource.h"

namespace contracts {
class CustomerReader;
class ErpConnection;
class UnitChecker;
}  // namespace contracts

namespace OrvPriceListEx {

class clsPriceListD;
class clsValidProductService;

class clsOrvPriceListDetail : public com::Dispatch, public com::EventSource {
 public:
  clsOrvPriceListDetail();
  ~clsOrvPriceListDetail() override;
  std::string_view TypeName() const override { return "clsOrvPriceListDetail"; }

  // The connection given last; without one a new, unopened connection is created by ProgID,
  // kept and handed on as a given one is.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection and hands it to the line's array, product reader and customer reader.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  int32_t OriginalLineNumber() const { return m_lOriginalLineNumber; }
  void OriginalLineNumber(int32_t value) { m_lOriginalLineNumber = value; }
  eOrvPriceMode PriceMode() const { return m_ePriceMode; }
  // Also the array's mode.
  void PriceMode(eOrvPriceMode mode);
  eHandleExistingMethod HandleExistingMethod() const { return m_eHandleExistingMethod; }
  void HandleExistingMethod(eHandleExistingMethod method) { m_eHandleExistingMethod = method; }
  // The sheet line of the line that failed the last merge or save check; 0 until one failed.
  int32_t InvalidRow() const { return m_lInvalidRow; }
  com::Date EndDate() const { return m_dtEndDate; }
  void EndDate(com::Date value) { m_dtEndDate = value; }
  bool IsStartDate() const { return m_bIsStartDate; }
  void IsStartDate(bool value) { m_bIsStartDate = value; }
  bool IsEndDate() const { return m_bIsEndDate; }
  void IsEndDate(bool value) { m_bIsEndDate = value; }
  com::Date StartDate() const { return m_dtStartDate; }
  void StartDate(com::Date value) { m_dtStartDate = value; }
  const std::string& CustomerName() const { return m_sCustomerName; }
  const std::string& ProductDescription() const { return m_sProductDescription; }
  void ProductDescription(std::string value) { m_sProductDescription = std::move(value); }
  // What the product reader read last.
  double StandardPrice();
  eValidationMode ValidationMode() const { return m_eValidationMode; }
  void ValidationMode(eValidationMode mode) { m_eValidationMode = mode; }
  const std::string& CurrencyCode() const { return m_sCurrencyCode; }
  // At most 8 characters (7001 "CurrencyCode too long", the old value kept).
  void CurrencyCode(std::string value);
  bool IsVatIndicator() const { return m_bIsVatIndicator; }
  void IsVatIndicator(bool value) { m_bIsVatIndicator = value; }
  bool IsNewPrice() const { return m_bIsNewPrice; }
  void IsNewPrice(bool value) { m_bIsNewPrice = value; }
  bool IsUnitCode() const { return m_bIsUnitCode; }
  void IsUnitCode(bool value) { m_bIsUnitCode = value; }
  bool IsPrice() const { return m_bIsPrice; }
  void IsPrice(bool value) { m_bIsPrice = value; }
  bool IsProductCode() const { return m_bIsProductCode; }
  void IsProductCode(bool value) { m_bIsProductCode = value; }
  double price() const { return m_dPrice; }
  void price(double value) { m_dPrice = value; }
  void PriceList(std::string value) { m_sPriceList = std::move(value); }
  const std::string& PriceList() const { return m_sPriceList; }
  bool IsCustomer() const { return m_bIsCustomer; }
  void IsCustomer(bool value) { m_bIsCustomer = value; }
  double NewPrice() const { return m_dNewPrice; }
  void NewPrice(double value) { m_dNewPrice = value; }
  // A sales line's customer; a purchase line holds its list's supplier here.
  const std::string& Customer() const { return m_sCustomer; }
  // At most 8 characters ("Customer too long").
  void Customer(std::string value);
  const std::string& ProductCode() const { return m_sProductCode; }
  // At most 20 characters ("ProductCode too long").
  void ProductCode(std::string value);
  const std::string& VATIndicator() const { return m_sVATIndicator; }
  // At most 1 character ("VATIndicator too long"), kept in upper case.
  void VATIndicator(std::string value);
  const std::string& UnitCode() const { return m_sUnitCode; }
  // At most 6 characters ("UnitCode too long").
  void UnitCode(std::string value);

  // ValidateProductCustomer, ValidateDateRange, ValidateVATUnit; the first failure ends it.
  void Validate();
  // Validates the line (unless bValidate is false) and appends it to the array, lLineNum being
  // its sheet line.
  void AddPriceToArray(bool bValidate = true, int32_t lLineNum = -1);
  // 7003 "Product code missing"; vbObjectError "Product/Service code <code> not found"; an
  // unknown customer fails with the customer reader's error. Fills CustomerName.
  void ValidateProductCustomer();
  // A missing or blank VAT flag becomes "N"; 7009 "Invalid VatIndicator" for anything but Y and
  // N; a unit code that is not blank must be known to the unit checker.
  void ValidateVATUnit();
  // Whether the product code is a known product or service, or an unknown one that the
  // company's missing-product setting accepts (1 asks through ProductMissingWarning, 2 refuses,
  // anything else accepts).
  bool ValidateProductCode();
  // 7012 "Incomplete date range" when only one date is given, 7012 "End date ... is before
  // start date ..." when the range runs backwards.
  void ValidateDateRange();

  // Copies the array record of oPriceListD into this line, without the setters' checks.
  void UpdateFromPriceListD(const clsPriceListD& oPriceListD);
  // Sorts the lines, fails (7012) on lines that overlap each other, merges in the stored rows as
  // HandleExistingMethod asks, and fails (7012) before anything is written on a product and
  // customer with more dated rows than two-digit sequence numbers can number.
  void ValidateAndMergeArray(bool NoDates = false);
  // Whether ValidateAndMergeArray reads the list's stored rows (replacing the rows of each
  // product and customer, or updating them).
  bool MergesStoredRows() const;
  // Reads the stored rows that ValidateAndMergeArray will merge, ahead of it, so that it uses the
  // database no more; a failure of the read is held and raised where the read would have run.
  // An upload reads a list's stored rows while no list is being written, and not ahead of the
  // write of an earlier list of the same code, so the rows are those the merge would have read.
  void ReadStoredRowsAhead();
  // Numbers the rows of each product and customer (undated "", then "00", "01", ... by start
  // date) and inserts them; 7012 for a product and customer with dated rows and no undated one.
  void SaveArray();
  // Copies another line's values (not its list, mode, line number, InvalidRow, connection or
  // array), without the setters' checks.
  void CopyFrom(const clsOrvPriceListDetail& oListDetail);
  // Empties the array.
  void InitialiseList();
  // The array's diagnostic trace; changes no data.
  void DebugList();
  double StandardCost();

  // The array of the list's lines.
  clsPriceListD& PriceListD();

  // Raised for an unknown product code when the missing-product setting is 1: (sProductCode,
  // bContinue), bContinue false on entry; a handler that sets it true accepts the code.
  com::Event<std::string, bool> ProductMissingWarning;
  com::EventConnection ConnectEvent(std::string_view event, com::EventSink sink) override;

  // The unit group and quantity per price of a new line (a stored row keeps its own).
  static constexpr const char* kDefaultUnitCodeGroup = "";
  static constexpr double kDefaultUnitQtyPerPrice = 0;
  // The most dated rows of one product and customer: sequence numbers "00" to "99".
  static constexpr int32_t kMaxDatedRows = 100;

 protected:
  const com::MemberTable& Members() const override;

 private:
  clsValidProductService& ValidProductService();
  contracts::CustomerReader& CustomerReader();
  contracts::UnitChecker& UnitChecker();
  // Gives a reader the line's connection (made on first use), unless it holds it already: the
  // checks of every row would otherwise hand it the same one again and again.
  template <class Reader>
  void HandConnectionTo(Reader& reader);
  // A record of the list's stored rows, none read yet.
  std::unique_ptr<clsPriceListD> NewStoredList();
  // The stored rows read ahead, if any (raising the read's failure); else reads them now.
  clsPriceListD& TakeStoredList();
  // Lets go of stored rows read ahead or merged.
  void DropStoredRows();
  // A dated line that overlaps a stored row that survives the merge fails (7012).
  void CheckAgainstStoredRows(clsPriceListD& oStored, bool bExactMatch);
  // After an exact merge: the first lSheetRows rows that matched no stored row and have no unit
  // or VAT flag of their own get the product's unit and "N".
  void FillNewLineDefaults(clsPriceListD& oStored, int32_t lSheetRows);
  // Fails when a product and customer has more than kMaxDatedRows dated rows.
  void CheckSequenceLimit();
  [[noreturn]] void FailAtRow(int32_t lRow, int32_t offset, const std::string& sDescription);

  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  int32_t m_lOriginalLineNumber = 0;
  eOrvPriceMode m_ePriceMode = eSOPPriceList;
  eHandleExistingMethod m_eHandleExistingMethod = static_cast<eHandleExistingMethod>(0);
  int32_t m_lInvalidRow = 0;
  // The stored rows of the merge (read ahead of it, or by it; emptied once merged), or the
  // failure of the read ahead. The object is let go only when the list starts or ends again.
  std::unique_ptr<clsPriceListD> m_pStored;
  bool m_bStoredAhead = false;
  std::exception_ptr m_pStoredAheadFailure;
  com::Date m_dtEndDate;
  com::Date m_dtStartDate;
  bool m_bIsStartDate = false;
  bool m_bIsEndDate = false;
  std::string m_sCustomerName;
  std::string m_sProductDescription;
  eValidationMode m_eValidationMode = eValModeNormal;
  std::string m_sCurrencyCode;
  bool m_bIsVatIndicator = false;
  bool m_bIsNewPrice = false;
  bool m_bIsUnitCode = false;
  bool m_bIsPrice = false;
  bool m_bIsProductCode = false;
  bool m_bIsCustomer = false;
  double m_dPrice = 0;
  std::string m_sPriceList;
  double m_dNewPrice = 0;
  std::string m_sCustomer;
  std::string m_sProductCode;
  std::string m_sVATIndicator;
  std::string m_sUnitCode;

  std::shared_ptr<clsPriceListD> m_oPriceListD;
  std::unique_ptr<clsValidProductService> m_oValidProductService;
  std::shared_ptr<contracts::CustomerReader> m_oCustomerReader;
  std::shared_ptr<contracts::UnitChecker> m_oUnitChecker;
  // Update mode: the unit of each product whose lines came without one, for the lines that no
  // stored row fills.
  std::map<std::string, std::string> m_aProductUnits;
};

}  // namespace OrvPriceListEx
