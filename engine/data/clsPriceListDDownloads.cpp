// The download queries of clsPriceListD: a stored list's rows, the list headers, the customers
// and the suppliers' lists, each loaded into the record's array.

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/common/FieldDate.h"
#include "components/common/IsBlank.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/data/CodeText.h"
#include "engine/data/clsPriceListD.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsPriceListD";

// A stored code keeps no trailing blanks, in the array as in the record. A text is trimmed where
// it stands, so a row of codes is read without a string made per field; a value stored as
// another type gives its text form, and Null the empty text.
std::string_view TrimmedText(const com::Variant& value, std::string& converted) {
  if (const auto text = value.IfString()) {
    if (text->empty() || text->back() != ' ') return *text;  // as most stored codes are
    return base::TrimRight(*text, " ");
  }
  if (value.IsNull()) return {};
  converted = value.ToString();
  return base::TrimRight(converted, " ");
}

// The same as a cell: a text without trailing blanks is the field's own value, copied as it
// stands.
com::Variant TrimmedCell(const com::Variant& value, std::string& converted) {
  if (const auto text = value.IfString(); text && (text->empty() || text->back() != ' ')) return value;
  return com::Variant(TrimmedText(value, converted));
}

}  // namespace

// ---- download queries -----------------------------------------------------------------------

void clsPriceListD::LoadPriceListDetailToXArray() { LoadDetailRows(true); }

void clsPriceListD::LoadStoredRowsToXArray() { LoadDetailRows(false); }

namespace {

// The columns of the stored rows' query, in this order: the rows are read by position.
enum : int32_t {
  fProduct,
  fSequence,
  fCustomer,
  fPrice,
  fNewPrice,
  fUnit,
  fVat,
  fStart,
  fEnd,
  fUnitGroup,
  fQty,
  fName
};

}  // namespace

void clsPriceListD::OpenDetailRows(bool bNames, ErrorTrap& trap) {
  trap.Line(1);
  auto connection = Required(SageConnection());
  const bool bSupplier = m_ePriceMode == ePOPPriceList;
  const std::string table = TableName();
  std::string sql =
      "select t1.product_code, t1.sequence_number, t1.customer_code, t1.price, t1.new_price, t1.unit_code,"
      " t1.vat_inclusive_flag, t1.price_start_date, t1.price_end_date, t1.unit_code_group, t1.unit_qty_per_price";
  std::string where = " where ";
  trap.Line(2);
  if (bNames) {
    const std::string customers = connection->TableNames()->CustomerTable();
    if (connection->DatabaseKind() == 3) {
      sql += ", t2.name from " + table + " t1 left join " + customers + " t2 on t2.customer = t1.customer_code";
    } else {
      // The outer join in the Oracle notation: the marker on the optional side's column.
      sql += ", t2.name from " + table + " t1, " + customers + " t2";
      where += "t1.customer_code = t2.customer(+) and ";
    }
  } else {
    sql += " from " + table + " t1";
  }
  where += "t1.price_list = ? and t1.product_code <> " + SqlQuoted(connection->DbText(""));
  if (bSupplier) where += " and t1.customer_code = ?";
  trap.Line(3);
  auto statement = WholeListStatement(sql + where);
  trap.Line(4);
  BindWholeList(*statement);
  trap.Line(5);
  Recordset()->Open(com::Variant(statement->Command()), connection->AdoConnection(), ado::adOpenForwardOnly,
                    ado::adLockReadOnly, ado::adCmdText);
}

template <class FieldOf>
void clsPriceListD::WriteDetailRow(int32_t row, bool bNames, bool bWithNames, const FieldOf& field, ErrorTrap& trap) {
  std::string converted;
  const auto trimmed = [&](int32_t f) { return TrimmedText(field(f), converted); };
  const auto trimmedCell = [&](int32_t f) { return TrimmedCell(field(f), converted); };
  trap.Line(9);
  m_sProductCode.assign(trimmed(fProduct));
  m_sCustomerCode.assign(trimmed(fCustomer));
  m_sSequenceNumber.assign(trimmed(fSequence));
  trap.Line(10);
  m_dtPriceStartDate = common::FieldDate(field(fStart));
  m_dtPriceEndDate = common::FieldDate(field(fEnd));
  trap.Line(11);
  if (bNames) {
    const com::Variant& name = field(fName);
    if (name.IsNull()) {
      m_sCustomerName = common::IsBlank(m_sCustomerCode) ? "" : "NOT FOUND";
    } else {
      m_sCustomerName.assign(trimmed(fName));
    }
  } else {
    m_sCustomerName.clear();
  }
  trap.Line(12);
  DateListKey(false, m_sRowKey);
  const com::Variant& qty = field(fQty);
  // The whole row in one write; without the names their cell stays Empty.
  xarray::RowCell cells[] = {
      {colKey, com::Variant(std::string_view(m_sRowKey))},
      {colPrice, NullToNumber(field(fPrice))},
      {colNewPrice, NullToNumber(field(fNewPrice))},
      {colUnitCode, trimmedCell(fUnit)},
      {colVatFlag, trimmedCell(fVat)},
      {colSourceLine, row},
      {colStartDate, m_dtPriceStartDate},
      {colEndDate, m_dtPriceEndDate},
      {colSequence, trimmedCell(fSequence)},
      {colCustomerName, bWithNames ? com::Variant(m_sCustomerName) : com::Variant()},
      {colUnitCodeGroup, trimmedCell(fUnitGroup)},
      {colUnitQtyPerPrice, qty.IsNull() ? 0.0 : qty.ToDouble()},
  };
  XArray()->WriteRow(row, cells);
}

template <class EachRow>
void clsPriceListD::ReadDetailRows(bool bNames, ErrorTrap& trap, const EachRow& eachRow) {
  OpenDetailRows(bNames, trap);
  auto& rs = Recordset();
  trap.Line(6);
  ClearXArray();
  // The fields are taken once: each one follows the recordset to its current record.
  std::vector<const ado::Field*> fields;
  for (int32_t f = 0; f < (bNames ? fName + 1 : fName); ++f) fields.push_back(&rs->Fields(f));
  const auto field = [&fields](int32_t f) -> const com::Variant& { return fields[static_cast<size_t>(f)]->Value(); };
  trap.Line(7);
  while (!rs->Eof()) {
    eachRow(field);
    trap.Line(13);
    rs->MoveNext();
    trap.Line(7);
  }
  trap.Line(14);
  rs->Close();
}

void clsPriceListD::LoadDetailRows(bool bWithNames) {
  // One procedure to the error context, with or without the names.
  ErrorTrap trap("LoadPriceListDetailToXArray", kClass);
  try {
    const bool bNames = m_ePriceMode == eSOPPriceList && bWithNames;
    int32_t counter = 0;
    ReadDetailRows(bNames, trap, [&](const auto& field) {
      trap.Line(8);
      XArray()->AppendRows(1);
      WriteDetailRow(counter++, bNames, bWithNames, field, trap);
    });
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::FetchStoredRows() {
  m_aFetchedRows.clear();
  m_pFetchFailure = nullptr;
  try {
    FetchDetailRows();
  } catch (...) {
    m_pFetchFailure = std::current_exception();
  }
}

void clsPriceListD::FetchDetailRows() {
  // The statements of LoadDetailRows that read, numbered as there.
  ErrorTrap trap("LoadPriceListDetailToXArray", kClass);
  try {
    ReadDetailRows(false, trap, [this](const auto& field) {
      auto& row = m_aFetchedRows.emplace_back();
      for (int32_t f = 0; f < fName; ++f) row[static_cast<size_t>(f)] = field(f);
    });
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::BuildStoredRows() {
  // The statements of LoadDetailRows that make the array, numbered as there; the rows fetched
  // before a failed read are made first, as the one-step load makes them before it reads on.
  // Each fetched row goes as soon as it is made, so the rows are not held twice.
  ErrorTrap trap("LoadPriceListDetailToXArray", kClass);
  try {
    xarray::XArrayDB& a = *XArray();  // emptied by the fetch
    for (int32_t r = 0; !m_aFetchedRows.empty(); ++r) {
      const auto& row = m_aFetchedRows.front();
      const auto field = [&row](int32_t f) -> const com::Variant& { return row[static_cast<size_t>(f)]; };
      trap.Line(8);
      a.AppendRows(1);
      WriteDetailRow(r, false, false, field, trap);
      trap.Line(13);
      m_aFetchedRows.pop_front();
    }
  } catch (...) {
    m_aFetchedRows.clear();
    m_pFetchFailure = nullptr;
    trap.Reraise();
  }
  if (m_pFetchFailure) std::rethrow_exception(std::exchange(m_pFetchFailure, nullptr));
}

void clsPriceListD::LoadRecordsetIntoArray() {
  auto& rs = Recordset();
  if (rs->Eof()) return;
  com::SafeArray rows = rs->GetRows();
  // The arrays hold codes and descriptions: a Null stored by another program is the empty text.
  for (int32_t f = 0; f < rows.Count(1); ++f) {
    for (int32_t r = 0; r < rows.Count(2); ++r) {
      com::Variant& value = rows.At(rows.LBound(1) + f, rows.LBound(2) + r);
      if (value.IsNull()) value = com::Variant(std::string());
    }
  }
  XArray()->LoadRows(rows);
}

void clsPriceListD::LoadPriceListHeaderToXArray() {
  ErrorTrap trap("LoadPriceListHeaderToXArray", kClass);
  try {
    trap.Line(1);
    auto connection = Required(SageConnection());
    auto& rs = Recordset();
    rs->ActiveConnection(connection->AdoConnection());
    trap.Line(2);
    rs->CursorLocation(ado::adUseServer);
    trap.Line(3);
    rs->Open(com::Variant("Select price_list, description from " + TableName() +
                          " where product_code= " + SqlQuoted(connection->DbText("")) + " order by price_list "),
             nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    trap.Line(4);
    // No list at all leaves the array as it was.
    if (!rs->Eof()) {
      trap.Line(5);
      LoadRecordsetIntoArray();
    }
    trap.Line(6);
    rs->Close();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::LoadPriceListCustomersToXArray() {
  ErrorTrap trap("LoadPriceListCustomersToXArray", kClass);
  try {
    trap.Line(1);
    auto connection = Required(SageConnection());
    auto& rs = Recordset();
    trap.Line(2);
    rs->Open(com::Variant("select distinct customer_code from " + TableName() +
                          " where  product_code = " + SqlQuoted(connection->DbText(""))),
             connection->AdoConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    trap.Line(3);
    ClearXArray();
    trap.Line(4);
    LoadRecordsetIntoArray();
    trap.Line(5);
    rs->Close();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::LoadPriceListSupplierPriceListToXArray() {
  ErrorTrap trap("LoadPriceListSupplierPriceListToXArray", kClass);
  try {
    trap.Line(1);
    auto connection = Required(SageConnection());
    const std::string tail = " from " + TableName() + " where  product_code = " + SqlQuoted(connection->DbText("")) +
                             " order by customer_code, price_list";
    std::string sql;
    trap.Line(2);
    if (connection->DatabaseKind() == 0) {
      sql =
          "select distinct (TRIM(customer_code) || '-'  ||  TRIM(price_list)) as custpricelist, customer_code, "
          "price_list" +
          tail;
    } else {
      sql = "select distinct (customer_code + '-' + price_list) as custpricelist, customer_code, price_list" + tail;
    }
    trap.Line(3);
    auto& rs = Recordset();
    rs->Open(com::Variant(sql), connection->AdoConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly,
             ado::adCmdText);
    trap.Line(4);
    ClearXArray();
    trap.Line(5);
    LoadRecordsetIntoArray();
    trap.Line(6);
    rs->Close();
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
