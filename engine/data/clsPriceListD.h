#pragma once
// One price-list record of the ERP's sales or purchase price table, the statements that read and
// write such rows, and an in-memory array of rows keyed by product, customer and dates.
//
// Use: set SageConnection and PriceMode, fill the record, call the operations. Statements are
// prepared on first use with the table of that moment and kept (a later PriceMode change leaves
// them on their first table). Failures are raised with the procedure's context added to the
// error's source (ErrorTrap); "not found" results are return values.
//
// Array layout (14 columns, rows from 0): 0 list key (DateListKey), 1 price, 2 new_price,
// 3 unit_code, 4 vat_inclusive_flag, 5 source line, 6 price_start_date, 7 price_end_date,
// 8 sequence_number, 9 IsPrice, 10 IsNewPrice, 11 customer_name, 12 unit_code_group,
// 13 unit_qty_per_price. The last two carry a stored row's values through a merge and a save,
// so that writing a list back does not reset them.

#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/eOrvPriceMode.h"
#include "engine/data/StatementBinding.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"

namespace ado {
class Command;
class Recordset;
}  // namespace ado
namespace contracts {
class ErpConnection;
class ErpStatement;
}  // namespace contracts
namespace xarray {
class XArrayDB;
}

namespace OrvPriceListEx {

class DateRangeGroup;
class ErrorTrap;
template <class Record>
struct StatementColumn;

inline constexpr const char* kPriceListDProgId = "OrvPriceListEx.clsPriceListD";

class clsPriceListD : public com::Dispatch {
 public:
  // Columns of the price-list array.
  enum ePriceListColumn : int32_t {
    colKey = 0,
    colPrice = 1,
    colNewPrice = 2,
    colUnitCode = 3,
    colVatFlag = 4,
    colSourceLine = 5,
    colStartDate = 6,
    colEndDate = 7,
    colSequence = 8,
    colIsPrice = 9,
    colIsNewPrice = 10,
    colCustomerName = 11,
    colUnitCodeGroup = 12,
    colUnitQtyPerPrice = 13,
    kPriceListColumns = 14,
  };

  // Runs Initialise (as Class_Initialize).
  clsPriceListD();
  ~clsPriceListD() override;
  std::string_view TypeName() const override { return "clsPriceListD"; }

  // The connection given last; without one a new, unopened connection is created and kept. Shows
  // "Uninitialised connection" and gives an empty reference when none can be had.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection and hands it to the insert, detail-read, detail-update and header-update
  // statements, then to the shared recordset (its AdoConnection).
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  bool IsPrice() const { return m_bIsPrice; }
  void IsPrice(bool value) { m_bIsPrice = value; }
  bool IsNewPrice() const { return m_bIsNewPrice; }
  void IsNewPrice(bool value) { m_bIsNewPrice = value; }
  // The array, created on first use. (Inline: the walks of the array reach it for every cell.)
  const std::shared_ptr<xarray::XArrayDB>& XArray() { return m_oXArray ? m_oXArray : CreateXArray(); }
  // The sales price table in sales mode, the purchase price table for any other mode.
  std::string TableName();
  eOrvPriceMode PriceMode() const { return m_ePriceMode; }
  void PriceMode(eOrvPriceMode mode) { m_ePriceMode = mode; }
  // The source line of the record (worksheet line of an upload row); -1 when unknown.
  int32_t OriginalLineNum() const { return m_lOriginalLineNum; }
  void OriginalLineNum(int32_t line) { m_lOriginalLineNum = line; }

  // The record: plain storage, no checks.
  void currency_code(std::string value) { m_sCurrencyCode = std::move(value); }
  const std::string& currency_code() const { return m_sCurrencyCode; }
  void customer_code(std::string value) { m_sCustomerCode = std::move(value); }
  const std::string& customer_code() const { return m_sCustomerCode; }
  void Description(std::string value) { m_sDescription = std::move(value); }
  const std::string& Description() const { return m_sDescription; }
  void new_price(double value) { m_dNewPrice = value; }
  double new_price() const { return m_dNewPrice; }
  void price(double value) { m_dPrice = value; }
  double price() const { return m_dPrice; }
  void price_end_date(com::Date value) { m_dtPriceEndDate = value; }
  com::Date price_end_date() const { return m_dtPriceEndDate; }
  void price_list(std::string value) { m_sPriceList = std::move(value); }
  const std::string& price_list() const { return m_sPriceList; }
  void price_start_date(com::Date value) { m_dtPriceStartDate = value; }
  com::Date price_start_date() const { return m_dtPriceStartDate; }
  void sequence_number(std::string value) { m_sSequenceNumber = std::move(value); }
  const std::string& sequence_number() const { return m_sSequenceNumber; }
  void unit_code(std::string value) { m_sUnitCode = std::move(value); }
  const std::string& unit_code() const { return m_sUnitCode; }
  void unit_code_group(std::string value) { m_sUnitCodeGroup = std::move(value); }
  const std::string& unit_code_group() const { return m_sUnitCodeGroup; }
  void unit_qty_per_price(double value) { m_dUnitQtyPerPrice = value; }
  double unit_qty_per_price() const { return m_dUnitQtyPerPrice; }
  void vat_inclusive_flag(std::string value) { m_sVatInclusiveFlag = std::move(value); }
  const std::string& vat_inclusive_flag() const { return m_sVatInclusiveFlag; }
  void product_code(std::string value) { m_sProductCode = std::move(value); }
  const std::string& product_code() const { return m_sProductCode; }

  // Table statements. UpdateDetail changes every row of the record's list, product and customer.
  void UpdateDetail();
  // Loads the record from the row of the record's list, product and customer; fails with
  // vbObjectError "Price list not fouund for ..." when there is none (the record unchanged).
  void ReadDetail();
  // Writes the record as a new row (header or detail).
  void InsertRow();
  // Empties the record (texts "", numbers 0, zero dates, OriginalLineNum -1).
  void Initialise();
  // Whole-list condition: the record's price_list, and in purchase mode its customer_code.
  bool CheckIfPriceListExists();
  void RemovePriceList();
  // Description and currency of the list's header row; false when the list has none.
  bool ReadHeader();
  void UpdateHeader();
  // Download loaders (see the layouts in the implementation).
  void LoadPriceListDetailToXArray();
  // The same rows without the customers' names (column 11 left empty), for a merge that never
  // shows them: the customers table is not read.
  void LoadStoredRowsToXArray();
  // The same in two steps, for a caller that reads the rows while the database is free and makes
  // the array of them elsewhere: FetchStoredRows reads them (holding a failure), BuildStoredRows
  // makes the array of what was read and raises what either step failed with, in the order the
  // one-step load would. The object is not used in between.
  void FetchStoredRows();
  void BuildStoredRows();

  // Array operations.
  void ClearXArray();
  int32_t XArrayRowCount();
  void StartReadXArray() { m_lReadRow = -1; }
  // Moves the cursor on and loads the record from that row; false past the end.
  bool ReadNextXArray();
  // The same for the walks that look at a row's codes and dates only: loads product, customer
  // and dates, the other fields keep what they held.
  bool ReadNextKeyXArray();
  std::string ContentsString() const;
  // Keys of the record: the product in 20 characters, in sales mode the customer in 8, then
  // either the sequence number or the start and end dates as yyyy-mm-dd; undated and
  // unsequenced keys lose their trailing spaces.
  std::string SeqListKey() const;
  std::string DateListKey(bool bForceNoDates = false) const;
  // Sets product, customer and dates (or sequence number) of the record from a key; a key
  // shorter than expected gives empty fields, a date part that is not a date fails.
  void ExtractDateKey(std::string_view sKey);
  void ExtractSeqKey(const std::string& sKey);
  void AddToArray();
  // The first row whose key is sListKey, or -1.
  int32_t FindRowOnArray(const std::string& sListKey);
  // The same for a key cell as it stands (a text key is looked up without a copy).
  int32_t FindKeyOnArray(const com::Variant& listKey);
  void SortByListKey();
  // Column 5 (the source line) of the cursor's row.
  int32_t OriginalRow();
  int32_t CurrentRow() const { return m_lReadRow; }
  // Copies the rows of the record's product and customer, from the row of the record's key on,
  // into oSubPriceListD's array (emptied first).
  void CopyForProductCustomer(clsPriceListD& oSubPriceListD);
  // Overlap checks: a row index, or -1 when none.
  int32_t CheckForOverlapsOnArray();
  int32_t FindOverlapOnArray(int32_t lCurrentRow, bool bIgnoreIdentical, int32_t startFrom);
  // Whether the table holds another row of the record's list, product and customer whose dates
  // overlap the record's (an identical range excepted).
  bool ReadOverlappingDates();
  void CopyFrom(const clsPriceListD& oSourcePriceListD);
  // Merges oAddPriceListD's rows, looking their keys up among the rows that were here before:
  // a row whose key is missing is added (source line -1); with bExactMatch a row found here
  // takes the incoming prices, unit and VAT flag it lacks and the incoming unit group and
  // quantity per price, keeping its source line; without it the undated key decides and a row
  // found drops the incoming one.
  void MergeArray(clsPriceListD& oAddPriceListD, bool bExactMatch);
  // Writes the ContentsString of every row to the trace; leaves the cursor past the end. Without
  // a stream the trace is standard error when PRICESHEET_DEBUG_TRACE is set, else nowhere.
  void DebugList(std::ostream& trace);
  void DebugList();
  std::string ErrDetails() const;
  void LoadPriceListHeaderToXArray();
  void LoadPriceListCustomersToXArray();
  void LoadPriceListSupplierPriceListToXArray();

  void customer_name(std::string value) { m_sCustomerName = std::move(value); }
  const std::string& customer_name() const { return m_sCustomerName; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  // The connection, or "Object variable or With block variable not set" (91) without one.
  static std::shared_ptr<contracts::ErpConnection> Required(
      const std::shared_ptr<contracts::ErpConnection>& connection);
  const std::shared_ptr<xarray::XArrayDB>& CreateXArray();
  std::string ProductCustomerKey() const;
  void AppendProductCustomerKey(std::string& key) const;
  // DateListKey into key, whose memory is kept: the loaders make a key for every row.
  void DateListKey(bool bForceNoDates, std::string& key) const;
  // A product and customer as list keys hold them: cut to their widths, trailing spaces dropped.
  struct KeyCodes {
    std::string product;
    std::string customer;
  };
  KeyCodes GroupKeyCodes() const;
  // Whether the record, read from a key, belongs to the product-customer group of these codes.
  bool InGroupOf(const KeyCodes& group) const;
  void CopyFromXArray(int32_t r);
  // The same for a row whose key is the text oKeyRead's record was read from (in this mode).
  void CopyFromXArray(int32_t r, const clsPriceListD& oKeyRead);
  // Statements 2 to 13 of CopyFromXArray: everything but the key.
  class RowView;
  void CopyFieldsFromXArray(const RowView& row, ErrorTrap& trap);
  void CopyKeyFromXArray(int32_t r);
  // The dates alone, for a row whose codes the record holds already.
  void CopyDatesFromXArray(int32_t r);
  void ReadDatesOf(const RowView& row, ErrorTrap& trap);
  bool ReadNextDatesXArray();
  // The cursor moved on, the row loaded by `copy`: the steps of both ReadNext... forms.
  bool ReadNextWith(void (clsPriceListD::*copy)(int32_t));
  // ExtractDateKey of an array's key cell.
  void ExtractKeyOf(const com::Variant& key);
  // Whether every key is a text and no key is less than the one before it.
  bool KeysInOrder();
  // Fills group with the ranges of the record's group from groupStart on and gives the row after
  // the group's last; -1 when a key cannot be decoded and the rows must be checked one by one.
  // scratch decodes the keys: scratchRow names the row whose key it holds (-1 for none), on entry
  // so that it is not decoded again and on return (the row after the group, when there is one).
  int32_t LoadDateRangeGroup(int32_t groupStart, DateRangeGroup& group, clsPriceListD& scratch, int32_t& scratchRow);
  // bKeyKept: the row's key is left as it stands (the record's codes and dates are the row's).
  void WriteArrayRow(int32_t r, bool bNewRow, bool bKeyKept = false);
  // The cells WriteArrayRow writes, each given to put(column, value).
  template <class Put>
  void PutArrayRow(int32_t r, bool bNewRow, bool bKeyKept, const Put& put);
  void TakeAbsentDetails(const clsPriceListD& oStored);
  void CopyFromRS();
  void PrepareInsertStatement();
  using Column = StatementColumn<clsPriceListD>;
  static std::span<const Column> InsertColumns();
  static std::span<const Column> UpdateColumns();
  static std::span<const Column> ReadColumns();
  static std::span<const Column> HeaderColumns(bool bSupplier);
  static std::string ColumnNames(std::span<const Column> columns);
  void PrepareReadStatement();
  void PrepareUpdateStatement();
  void PrepareUpdateHeaderStatement();
  void PrepareReadOverlap();
  // A new statement on this object's connection whose text holds the whole-list condition
  // (PriceListWhereClause), with the condition's parameters appended.
  std::shared_ptr<contracts::ErpStatement> WholeListStatement(const std::string& sText);
  std::string PriceListWhereClause() const;
  // Statements 3 to 5 of the detail and overlap reads: binds the record's list, product and
  // customer to the statement's parameters of those names.
  void BindWholeList(contracts::ErpStatement& statement);
  std::shared_ptr<contracts::ErpStatement> NewStatement();
  std::shared_ptr<contracts::ErpStatement>& Statement(std::shared_ptr<contracts::ErpStatement>& slot);
  std::shared_ptr<ado::Recordset>& Recordset();
  void LoadRecordsetIntoArray();
  void LoadDetailRows(bool bWithNames);
  // Statements 1 to 5 of the load: the query of the list's rows opened on the recordset.
  void OpenDetailRows(bool bNames, ErrorTrap& trap);
  // Statements 1 to 7, 13 and 14 of the load: the query opened, the array emptied, and each row
  // handed to eachRow as its fields by position (`field(f)`), one after the other.
  template <class EachRow>
  void ReadDetailRows(bool bNames, ErrorTrap& trap, const EachRow& eachRow);
  // Statements 9 to 12 of the load: row `row` of the array made of a stored row's fields, given
  // by position (`field(f)`).
  template <class FieldOf>
  void WriteDetailRow(int32_t row, bool bNames, bool bWithNames, const FieldOf& field, ErrorTrap& trap);
  void FetchDetailRows();

  std::shared_ptr<xarray::XArrayDB> m_oXArray;
  int32_t m_lReadRow = -1;
  std::string m_sRowKey;  // the key of the row being written, built here to spare an allocation a row
  // The stored rows fetched, their fields by position, and the failure that ended the fetch.
  std::deque<std::array<com::Variant, 11>> m_aFetchedRows;  // no copies as it grows
  std::exception_ptr m_pFetchFailure;

  std::shared_ptr<contracts::ErpStatement> m_oOverlapStatement;
  std::shared_ptr<contracts::ErpStatement> m_oUpdateHeaderStatement;
  std::shared_ptr<contracts::ErpStatement> m_oUpdateStatement;
  std::shared_ptr<contracts::ErpStatement> m_oReadStatement;
  std::shared_ptr<contracts::ErpStatement> m_oInsertStatement;
  bool m_bOverlapPrepared = false;
  bool m_bUpdateHeaderPrepared = false;
  bool m_bUpdatePrepared = false;
  bool m_bReadPrepared = false;
  bool m_bInsertPrepared = false;
  bool m_bUpdateHeaderForSupplier = false;  // the header update was prepared in purchase mode
  // What each statement's parameters were last set from.
  StatementBinding m_overlapBinding;
  StatementBinding m_updateHeaderBinding;
  StatementBinding m_updateBinding;
  StatementBinding m_readBinding;
  StatementBinding m_insertBinding;

  std::string m_sCurrencyCode;
  std::string m_sCustomerCode;
  std::string m_sDescription;
  double m_dNewPrice = 0;
  double m_dPrice = 0;
  com::Date m_dtPriceEndDate;
  std::string m_sPriceList;
  com::Date m_dtPriceStartDate;
  std::string m_sProductCode;
  std::string m_sSequenceNumber;
  std::string m_sUnitCode;
  std::string m_sUnitCodeGroup;
  double m_dUnitQtyPerPrice = 0;
  std::string m_sVatInclusiveFlag;

  std::shared_ptr<ado::Recordset> m_oRecordset;

  int32_t m_lOriginalLineNum = -1;
  eOrvPriceMode m_ePriceMode = eSOPPriceList;
  bool m_bIsPrice = false;
  bool m_bIsNewPrice = false;
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  std::string m_sCustomerName;
};

}  // namespace OrvPriceListEx
