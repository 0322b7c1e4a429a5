#include "engine/data/clsPriceListD.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>

#include "components/common/FieldDate.h"
#include "components/common/IsBlank.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/data/CodeText.h"
#include "engine/data/DateRangeGroup.h"
#include "engine/data/StatementColumn.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsPriceListD";

using T = clsPriceListD;

constexpr size_t kProductWidth = 20;
constexpr size_t kCustomerWidth = 8;
constexpr size_t kSalesKeyWidth = kProductWidth + kCustomerWidth;

std::string CellText(const com::Variant& value) { return value.IsEmpty() ? std::string() : value.ToString(); }

// value.ToDouble() and value.ToDate(), a cell of that type read in place: the walks read the
// numbers and dates of every row.
double CellNumber(const com::Variant& value) {
  const double* number = value.IfDouble();
  return number != nullptr ? *number : value.ToDouble();
}
com::Date CellDate(const com::Variant& value) {
  const com::Date* date = value.IfDate();
  return date != nullptr ? *date : value.ToDate();
}

// Whether a cell holds this value as the type a write of it gives, to the bit (a zero keeps its
// sign).
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool HoldsValue(const com::Variant& cell, double value) {
  const double* held = cell.IfDouble();
  return held != nullptr && SameBits(*held, value);
}
bool HoldsValue(const com::Variant& cell, com::Date value) {
  const com::Date* held = cell.IfDate();
  return held != nullptr && SameBits(held->Value(), value.Value());
}
bool HoldsValue(const com::Variant& cell, bool value) {
  const bool* held = cell.IfBoolean();
  return held != nullptr && *held == value;
}
bool HoldsValue(const com::Variant& cell, int32_t value) {
  const int32_t* held = cell.IfLong();
  return held != nullptr && *held == value;
}
bool HoldsValue(const com::Variant& cell, std::string_view value) {
  const auto held = cell.IfString();
  return held && *held == value;
}

// target = text, for a text that is not part of the target. The walks load every row's codes
// and texts into the record: emptied and appended to, the target keeps its buffer without the
// general replace that an assignment makes.
void AssignText(std::string& target, std::string_view text) {
  target.clear();
  target.append(text.data(), text.size());
}

// target = CellText(value), a text copied straight in.
void AssignCellText(std::string& target, const com::Variant& value) {
  if (const auto text = value.IfString()) {
    AssignText(target, *text);
  } else {
    target = CellText(value);
  }
}

}  // namespace

// The cells of one array row, read without a call into the array for each: a walk reads most
// cells of every row. A read the view cannot answer in place (an array not laid out from column
// 0, a row or column outside it) is left to XArrayDB::Value, which raises its error as before.
class clsPriceListD::RowView {
 public:
  RowView(const xarray::XArrayDB& a, int32_t row) : m_array(a), m_row(row) {
    if (row >= a.LowerBound(1) && row <= a.UpperBound(1) && a.LowerBound(2) == 0) {
      m_columns = a.Count(2);
      m_cells = a.RowCells(row);
    }
  }
  const com::Variant& operator[](int32_t column) const {
    if (column < 0 || column >= m_columns) return m_array.Value(m_row, column);
    return static_cast<size_t>(column) < m_cells.size() ? m_cells[static_cast<size_t>(column)] : Empty();
  }

 private:
  static const com::Variant& Empty() {
    static const com::Variant empty;
    return empty;
  }
  const xarray::XArrayDB& m_array;
  int32_t m_row;
  int32_t m_columns = 0;  // the columns read in place
  std::span<const com::Variant> m_cells;
};

namespace {

// Whether every character is a single byte. Every decode of a key asks it, so the bytes are
// tested eight at a time.
bool IsAscii(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) return false;
  }
  if (text.size() >= 8) {
    // The last bytes as one word, overlapping the ones tested already.
    uint64_t word = 0;
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    return (word & kHighBits) == 0;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

// The text without its trailing spaces, as base::TrimRight(text, " ") gives it; inline, for the
// codes of every key built or decoded. Keys pad their codes to their widths, so the text is read
// eight bytes at a time from its end: the first word that is not all spaces holds the last
// character kept, found as the highest byte that differs from a space.
std::string_view TrimSpaces(std::string_view text) {
  constexpr uint64_t kSpaces = 0x2020202020202020u;
  size_t n = text.size();
  for (; n >= 8; n -= 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + n - 8, 8);
    if (const uint64_t differs = word ^ kSpaces; differs != 0) {
      // The byte at the highest address is the most significant one on a little-endian machine.
      const int spaces =
          (std::endian::native == std::endian::little ? std::countl_zero(differs) : std::countr_zero(differs)) / 8;
      return text.substr(0, n - static_cast<size_t>(spaces));
    }
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// A part of a list key by character positions, as base::MidChars cuts it. Keys are almost
// always ASCII, and then the characters are the bytes: no need to walk the UTF-8 each time.
struct KeyText {
  std::string_view text;
  bool ascii;
  explicit KeyText(std::string_view t) : text(t), ascii(IsAscii(t)) {}
  std::string_view Mid(size_t start, size_t count) const {
    if (!ascii) return base::MidChars(text, start, count);
    if (start == 0) start = 1;
    return start - 1 >= text.size() ? std::string_view() : text.substr(start - 1, count);
  }
  size_t Count() const { return ascii ? text.size() : base::CharCount(text); }
};

// Appends the text cut or padded to width characters, as base::PadCut gives it; codes are almost
// always ASCII, and then the characters are the bytes.
void AppendPadCut(std::string& key, std::string_view text, size_t width) {
  if (!IsAscii(text)) {
    key += base::PadCut(text, width);
    return;
  }
  const size_t kept = std::min(text.size(), width);
  key.append(text.data(), kept);
  key.append(width - kept, ' ');
}

// A code as list keys hold it: cut to its width, trailing spaces dropped.
std::string_view KeyCode(std::string_view code, size_t width) { return TrimSpaces(KeyText(code).Mid(1, width)); }

// The key without its trailing spaces, in its own memory.
std::string TrimmedKey(std::string key) {
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
}

// A "yyyy-mm-dd" part of a list key.
com::Date KeyDate(std::string_view part, std::string_view key) {
  if (part.size() == 10) {
    if (auto date = com::Date::FromIso(part)) return *date;
  }
  throw com::Error(com::vbErr::TypeMismatch, "",
                   "Type mismatch: \"" + std::string(part) + "\" in the list key \"" + std::string(key) +
                       "\" is not a yyyy-mm-dd date");
}

// Whether the range of a (the record under test) overlaps that of b, ends included, on whole
// dates. An undated range (zero start) meets only another undated one.
bool RangesOverlap(com::Date aStart, com::Date aEnd, com::Date bStart, com::Date bEnd, bool bIgnoreIdentical) {
  const bool aDated = !aStart.IsZero();
  const bool bDated = !bStart.IsZero();
  if (!aDated && !bDated) return !bIgnoreIdentical;
  if (!aDated || !bDated) return false;
  const int32_t as = aStart.WholeDays();
  const int32_t ae = aEnd.WholeDays();
  const int32_t bs = bStart.WholeDays();
  const int32_t be = bEnd.WholeDays();
  if (bIgnoreIdentical && as == bs && ae == be) return false;
  return (bs <= as && as <= be) || (bs <= ae && ae <= be) || (as < bs && ae > be);
}

}  // namespace

std::shared_ptr<contracts::ErpConnection> clsPriceListD::Required(
    const std::shared_ptr<contracts::ErpConnection>& connection) {
  if (!connection) {
    throw com::Error(com::vbErr::ObjectNotSet, "",
                     "Object variable or With block variable not set (the price list's SageConnection)");
  }
  return connection;
}

clsPriceListD::clsPriceListD() {
  ErrorTrap trap("Class_Initialize", kClass);
  try {
    trap.Line(1);
    m_bOverlapPrepared = m_bUpdateHeaderPrepared = m_bUpdatePrepared = m_bReadPrepared = m_bInsertPrepared = false;
    trap.Line(2);
    Initialise();
  } catch (...) {
    trap.Reraise();
  }
}

clsPriceListD::~clsPriceListD() = default;

// ---- connection, array, table -------------------------------------------------------------

std::shared_ptr<contracts::ErpConnection> clsPriceListD::SageConnection() { return KeptErpConnection(m_oConnection); }

void clsPriceListD::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  for (auto* slot : {&m_oInsertStatement, &m_oReadStatement, &m_oUpdateStatement, &m_oUpdateHeaderStatement}) {
    if (!*slot) *slot = NewStatement();
    (*slot)->StatementConnection(m_oConnection);
  }
  Recordset()->ActiveConnection(m_oConnection ? m_oConnection->AdoConnection() : nullptr);
}

const std::shared_ptr<xarray::XArrayDB>& clsPriceListD::CreateXArray() {
  // Created with the price-list layout, so rows can be added before any clear or load.
  m_oXArray = std::make_shared<xarray::XArrayDB>();
  m_oXArray->ReDim(0, -1, 0, kPriceListColumns - 1);
  return m_oXArray;
}

std::string clsPriceListD::TableName() {
  auto tables = Required(SageConnection())->TableNames();
  return m_ePriceMode == eSOPPriceList ? tables->SopPriceTable() : tables->PopPriceTable();
}

std::shared_ptr<contracts::ErpStatement> clsPriceListD::NewStatement() { return NewErpStatement(); }

std::shared_ptr<contracts::ErpStatement>& clsPriceListD::Statement(std::shared_ptr<contracts::ErpStatement>& slot) {
  if (!slot) slot = NewStatement();
  return slot;
}

std::shared_ptr<ado::Recordset>& clsPriceListD::Recordset() {
  if (!m_oRecordset) m_oRecordset = std::make_shared<ado::Recordset>();
  return m_oRecordset;
}

// ---- record ---------------------------------------------------------------------------------

void clsPriceListD::Initialise() {
  ErrorTrap trap("Initialise", kClass);
  try {
    trap.Line(1);
    m_sCurrencyCode.clear();
    m_sCustomerCode.clear();
    m_sDescription.clear();
    m_sPriceList.clear();
    m_sProductCode.clear();
    m_sSequenceNumber.clear();
    m_sUnitCode.clear();
    m_sUnitCodeGroup.clear();
    m_sVatInclusiveFlag.clear();
    trap.Line(2);
    m_dNewPrice = 0;
    m_dPrice = 0;
    m_dUnitQtyPerPrice = 0;
    trap.Line(3);
    m_dtPriceEndDate = com::Date();
    m_dtPriceStartDate = com::Date();
    trap.Line(4);
    m_lOriginalLineNum = -1;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::CopyFrom(const clsPriceListD& oSource) {
  ErrorTrap trap("CopyFrom", kClass);
  try {
    trap.Line(1);
    m_sPriceList = oSource.m_sPriceList;
    m_sProductCode = oSource.m_sProductCode;
    m_sSequenceNumber = oSource.m_sSequenceNumber;
    m_sCustomerCode = oSource.m_sCustomerCode;
    m_sCurrencyCode = oSource.m_sCurrencyCode;
    m_sDescription = oSource.m_sDescription;
    m_dPrice = oSource.m_dPrice;
    m_dNewPrice = oSource.m_dNewPrice;
    m_sUnitCode = oSource.m_sUnitCode;
    m_sUnitCodeGroup = oSource.m_sUnitCodeGroup;
    m_sVatInclusiveFlag = oSource.m_sVatInclusiveFlag;
    m_dUnitQtyPerPrice = oSource.m_dUnitQtyPerPrice;
    m_dtPriceEndDate = oSource.m_dtPriceEndDate;
    m_dtPriceStartDate = oSource.m_dtPriceStartDate;
  } catch (...) {
    trap.Reraise();
  }
}

std::string clsPriceListD::ContentsString() const {
  return "Price List " + m_sPriceList + " Product:" + m_sProductCode + " Customer:" + m_sCustomerCode +
         " Start Date:" + m_dtPriceStartDate.Text() + " End Date:" + m_dtPriceEndDate.Text() +
         " Price:" + com::FormatNumber(m_dPrice) + " New Price:" + com::FormatNumber(m_dNewPrice) +
         " Unit Code:" + m_sUnitCode + " VAT inclusive flag" + m_sVatInclusiveFlag + " Sequence: " + m_sSequenceNumber +
         " IsPrice:" + (m_bIsPrice ? "True" : "False");
}

std::string clsPriceListD::ErrDetails() const {
  return "Price List:" + m_sPriceList + " Product:" + m_sProductCode + " Customer:" + m_sCustomerCode;
}

// ---- table statements -----------------------------------------------------------------------

// The statements' columns in placeholder order: each list adds the parameters when its
// statement is prepared and binds the record when it runs.
std::span<const clsPriceListD::Column> clsPriceListD::InsertColumns() {
  using K = eColumnKind;
  static const Column columns[] = {
      {"currency_code", K::Code, 3, &T::m_sCurrencyCode},
      {"customer_code", K::Code, 8, &T::m_sCustomerCode},
      {"description", K::Code, 20, &T::m_sDescription},
      {"new_price", K::Number, 0, &T::m_dNewPrice},
      {"price", K::Number, 0, &T::m_dPrice},
      {"price_end_date", K::Date, 0, &T::m_dtPriceEndDate},
      {"price_list", K::Code, 3, &T::m_sPriceList},
      {"price_start_date", K::Date, 0, &T::m_dtPriceStartDate},
      {"product_code", K::Code, 20, &T::m_sProductCode},
      {"sequence_number", K::Code, 2, &T::m_sSequenceNumber},
      {"unit_code", K::Code, 6, &T::m_sUnitCode},
      {"unit_code_group", K::Code, 1, &T::m_sUnitCodeGroup},
      {"unit_qty_per_price", K::Number, 0, &T::m_dUnitQtyPerPrice},
      {"vat_inclusive_flag", K::Code, 1, &T::m_sVatInclusiveFlag},
  };
  return columns;
}

std::span<const clsPriceListD::Column> clsPriceListD::UpdateColumns() {
  using K = eColumnKind;
  static const Column columns[] = {
      {"price", K::Number, 0, &T::m_dPrice},
      {"new_price", K::Number, 0, &T::m_dNewPrice},
      {"unit_code", K::Code, 6, &T::m_sUnitCode},
      {"vat_inclusive_flag", K::Code, 1, &T::m_sVatInclusiveFlag},
      {"price_list", K::Code, 3, &T::m_sPriceList},
      {"product_code", K::Code, 20, &T::m_sProductCode},
      {"customer_code", K::Code, 8, &T::m_sCustomerCode},
  };
  return columns;
}

std::span<const clsPriceListD::Column> clsPriceListD::ReadColumns() {
  using K = eColumnKind;
  static const Column columns[] = {
      {"price_list", K::Text, 3, &T::m_sPriceList},
      {"product_code", K::Text, 20, &T::m_sProductCode},
      {"customer_code", K::Text, 8, &T::m_sCustomerCode},
  };
  return columns;
}

std::span<const clsPriceListD::Column> clsPriceListD::HeaderColumns(bool bSupplier) {
  using K = eColumnKind;
  // The supplier's code only in purchase mode: a sales header row has the empty customer code.
  static const Column columns[] = {
      {"description", K::Text, 20, &T::m_sDescription},
      {"currency_code", K::Text, 3, &T::m_sCurrencyCode},
      {"price_list", K::Text, 3, &T::m_sPriceList},
      {"customer_code", K::Text, 8, &T::m_sCustomerCode},
  };
  return std::span<const Column>(columns).first(bSupplier ? 4 : 3);
}

std::string clsPriceListD::ColumnNames(std::span<const Column> columns) {
  std::string names;
  for (const Column& c : columns) names += std::string(names.empty() ? "" : ",") + c.column;
  return names;
}

void clsPriceListD::PrepareInsertStatement() {
  ErrorTrap trap("PrepareInsertStatement", kClass);
  try {
    trap.Line(1);
    if (m_bInsertPrepared) return;
    trap.Line(2);
    contracts::ErpStatement& st = *Statement(m_oInsertStatement);
    std::string placeholders;
    for (size_t i = 0; i < InsertColumns().size(); ++i) placeholders += i ? ",?" : "?";
    st.CommandText("INSERT INTO " + TableName() + " ( " + ColumnNames(InsertColumns()) + ") VALUES ( " + placeholders +
                   ")");
    trap.Line(3);
    AddParameters(st, InsertColumns());
    trap.Line(4);
    m_bInsertPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::InsertRow() {
  ErrorTrap trap("InsertRow", kClass);
  try {
    trap.Line(1);
    PrepareInsertStatement();
    trap.Line(2);
    auto connection = Required(SageConnection());
    auto command = m_oInsertStatement->Command();
    BindParameters(m_insertBinding, command, *this, *connection, InsertColumns(), trap, 3);
    trap.Line(17);
    command->Execute();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::PrepareUpdateStatement() {
  ErrorTrap trap("PrepareUpdateStatement", kClass);
  try {
    trap.Line(1);
    if (m_bUpdatePrepared) return;
    trap.Line(2);
    contracts::ErpStatement& st = *Statement(m_oUpdateStatement);
    trap.Line(3);
    st.CommandText("update  " + TableName() + " set price = ?, new_price=?, unit_code = ?, vat_inclusive_flag = ? " +
                   " where price_list=? and product_code = ? and " + " customer_code = ?");
    trap.Line(4);
    AddParameters(st, UpdateColumns());
    trap.Line(5);
    m_bUpdatePrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::UpdateDetail() {
  ErrorTrap trap("UpdateDetail", kClass);
  try {
    trap.Line(1);
    PrepareUpdateStatement();
    trap.Line(2);
    auto connection = Required(SageConnection());
    auto command = m_oUpdateStatement->Command();
    BindParameters(m_updateBinding, command, *this, *connection, UpdateColumns(), trap, 3);
    trap.Line(10);
    command->Execute();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    trap.Line(1);
    if (m_bReadPrepared) return;
    trap.Line(2);
    contracts::ErpStatement& st = *Statement(m_oReadStatement);
    trap.Line(3);
    st.CommandText("select * from " + TableName() + " where price_list=? and product_code = ? and " +
                   " customer_code = ?");
    trap.Line(4);
    AddParameters(st, ReadColumns());
    trap.Line(7);
    m_bReadPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::ReadDetail() {
  ErrorTrap trap("ReadDetail", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    trap.Line(2);
    auto command = m_oReadStatement->Command();
    BindParameters(m_readBinding, command, *this, *Required(SageConnection()), ReadColumns(), trap, 3);
    trap.Line(6);
    m_oRecordset = command->Execute();
    trap.Line(7);
    if (m_oRecordset->Eof()) {
      trap.Line(8);
      m_oRecordset->Close();
      trap.Line(9);
      RaiseAppError(0, "Price list not fouund for price list " + m_sPriceList + ", product " + m_sProductCode +
                           ", customer " + m_sCustomerCode);
    }
    trap.Line(10);
    CopyFromRS();
    trap.Line(11);
    m_oRecordset->Close();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::CopyFromRS() {
  ErrorTrap trap("CopyFromRS", kClass);
  try {
    ado::Recordset& rs = *m_oRecordset;
    trap.Line(1);
    m_sPriceList = base::TrimRight(NullToString(rs.Fields("price_list").Value()), " ");
    trap.Line(2);
    m_sCurrencyCode = base::TrimRight(NullToString(rs.Fields("currency_code").Value()), " ");
    trap.Line(3);
    m_sCustomerCode = base::TrimRight(NullToString(rs.Fields("customer_code").Value()), " ");
    trap.Line(4);
    m_sSequenceNumber = base::TrimRight(NullToString(rs.Fields("sequence_number").Value()), " ");
    trap.Line(5);
    m_sUnitCode = base::TrimRight(NullToString(rs.Fields("unit_code").Value()), " ");
    trap.Line(6);
    m_sDescription = NullToString(rs.Fields("Description").Value());
    trap.Line(7);
    m_dNewPrice = NullToNumber(rs.Fields("new_price").Value());
    trap.Line(8);
    m_dPrice = NullToNumber(rs.Fields("price").Value());
    trap.Line(9);
    m_dUnitQtyPerPrice = NullToNumber(rs.Fields("unit_qty_per_price").Value());
    trap.Line(10);
    m_dtPriceEndDate = common::FieldDate(rs.Fields("price_end_date").Value());
    trap.Line(11);
    m_dtPriceStartDate = common::FieldDate(rs.Fields("price_start_date").Value());
    trap.Line(12);
    m_sProductCode = base::TrimRight(NullToString(rs.Fields("product_code").Value()), " ");
    trap.Line(13);
    m_sUnitCodeGroup = base::TrimRight(NullToString(rs.Fields("unit_code_group").Value()), " ");
    trap.Line(14);
    m_sVatInclusiveFlag = NullToString(rs.Fields("vat_inclusive_flag").Value());
  } catch (...) {
    trap.Reraise();
  }
}

std::string clsPriceListD::PriceListWhereClause() const {
  return m_ePriceMode == ePOPPriceList ? "price_list = ? and customer_code = ?" : "price_list = ?";
}

std::shared_ptr<contracts::ErpStatement> clsPriceListD::WholeListStatement(const std::string& sText) {
  auto statement = NewStatement();
  statement->StatementConnection(SageConnection());
  statement->CommandText(sText);
  statement->AddTextParameter("price_list", 3);
  if (m_ePriceMode == ePOPPriceList) statement->AddTextParameter("customer_code", 8);
  return statement;
}

void clsPriceListD::BindWholeList(contracts::ErpStatement& statement) {
  auto command = statement.Command();
  command->Parameters("price_list").Value(m_sPriceList);
  if (m_ePriceMode == ePOPPriceList) command->Parameters("customer_code").Value(m_sCustomerCode);
}

bool clsPriceListD::CheckIfPriceListExists() {
  // Unnumbered, so its context carries no line.
  ErrorTrap trap("CheckIfPriceListExists", kClass);
  try {
    auto statement = WholeListStatement("select price_list from " + TableName() + " where " + PriceListWhereClause());
    BindWholeList(*statement);
    auto rs = std::make_shared<ado::Recordset>();
    rs->Open(com::Variant(statement->Command()), nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    const bool exists = !rs->Eof();
    rs->Close();
    return exists;
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void clsPriceListD::RemovePriceList() {
  ErrorTrap trap("RemovePriceList", kClass);
  std::string sDelete;
  try {
    trap.Line(1);
    sDelete = "delete from " + TableName() + " where " + PriceListWhereClause();
    trap.Line(2);
    auto statement = WholeListStatement(sDelete);
    trap.Line(3);
    BindWholeList(*statement);
    trap.Line(4);
    statement->Command()->Execute();
  } catch (...) {
    trap.Reraise("RemovePriceList of Class Module clsPriceListD for price list:" + m_sPriceList +
                 " using mode:" + std::to_string(static_cast<int32_t>(m_ePriceMode)) + " using delete:(" + sDelete +
                 ") Line#:" + std::to_string(trap.LineNumber()));
  }
}

bool clsPriceListD::ReadHeader() {
  ErrorTrap trap("ReadHeader", kClass);
  try {
    trap.Line(1);
    auto connection = Required(SageConnection());
    auto statement = WholeListStatement("select description, currency_code from " + TableName() + " where " +
                                        PriceListWhereClause() + " and product_code = ?");
    trap.Line(2);
    statement->AddTextParameter("product_code", 20);
    BindWholeList(*statement);
    statement->Command()->Parameters("product_code").Value(connection->DbText(""));
    trap.Line(3);
    auto& rs = Recordset();
    rs->Open(com::Variant(statement->Command()), connection->AdoConnection(), ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText);
    trap.Line(4);
    if (rs->Eof()) {
      trap.Line(5);
      rs->Close();
      return false;
    }
    trap.Line(6);
    m_sDescription = NullToString(rs->Fields("Description").Value());
    trap.Line(7);
    m_sCurrencyCode = NullToString(rs->Fields("currency_code").Value());
    trap.Line(8);
    rs->Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::PrepareUpdateHeaderStatement() {
  ErrorTrap trap("PrepareUpdateHeaderStatement", kClass);
  try {
    trap.Line(1);
    if (m_bUpdateHeaderPrepared) return;
    trap.Line(2);
    contracts::ErpStatement& st = *Statement(m_oUpdateHeaderStatement);
    const bool bSupplier = m_ePriceMode == ePOPPriceList;
    trap.Line(3);
    st.CommandText("update  " + TableName() + " set description = ?, currency_code = ? " +
                   " where price_list=? and product_code = " + SqlQuoted(Required(SageConnection())->DbText("")) +
                   " and " + (bSupplier ? " customer_code = ?" : " customer_code = ''"));
    trap.Line(4);
    AddParameters(st, HeaderColumns(bSupplier));
    trap.Line(8);
    m_bUpdateHeaderForSupplier = bSupplier;
    m_bUpdateHeaderPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::UpdateHeader() {
  ErrorTrap trap("UpdateHeader", kClass);
  try {
    trap.Line(1);
    PrepareUpdateHeaderStatement();
    trap.Line(2);
    auto command = m_oUpdateHeaderStatement->Command();
    // The statement keeps the form of the mode it was prepared in.
    BindParameters(m_updateHeaderBinding, command, *this, *Required(SageConnection()),
                   HeaderColumns(m_bUpdateHeaderForSupplier), trap, 3);
    trap.Line(7);
    command->Execute();
  } catch (...) {
    trap.Reraise();
  }
}

// ---- keys -----------------------------------------------------------------------------------

std::string clsPriceListD::ProductCustomerKey() const {
  // Room for the dates as well: a key is made in one piece of memory.
  std::string key;
  key.reserve(kSalesKeyWidth + 20);
  AppendProductCustomerKey(key);
  return key;
}

void clsPriceListD::AppendProductCustomerKey(std::string& key) const {
  AppendPadCut(key, TrimSpaces(m_sProductCode), kProductWidth);
  if (m_ePriceMode != ePOPPriceList) AppendPadCut(key, TrimSpaces(m_sCustomerCode), kCustomerWidth);
}

std::string clsPriceListD::DateListKey(bool bForceNoDates) const {
  std::string key;
  key.reserve(kSalesKeyWidth + 20);
  DateListKey(bForceNoDates, key);
  return key;
}

void clsPriceListD::DateListKey(bool bForceNoDates, std::string& key) const {
  ErrorTrap trap("DateListKey", kClass);
  try {
    trap.Line(1);
    key.clear();
    if (!bForceNoDates && !m_dtPriceStartDate.IsZero()) {
      trap.Line(2);
      AppendProductCustomerKey(key);
      key += m_dtPriceStartDate.ToIso();
      key += m_dtPriceEndDate.ToIso();
      return;
    }
    trap.Line(3);
    // The padded codes without their trailing spaces: the customer as cut and trimmed after the
    // padded product, or without a customer the product alone, cut and trimmed.
    const std::string_view customer =
        m_ePriceMode != ePOPPriceList ? KeyCode(TrimSpaces(m_sCustomerCode), kCustomerWidth) : std::string_view();
    if (customer.empty()) {
      key.append(KeyCode(TrimSpaces(m_sProductCode), kProductWidth));
    } else {
      AppendPadCut(key, TrimSpaces(m_sProductCode), kProductWidth);
      key.append(customer);
    }
  } catch (...) {
    trap.Reraise();
  }
}

std::string clsPriceListD::SeqListKey() const {
  ErrorTrap trap("SeqListKey", kClass);
  try {
    trap.Line(1);
    if (!common::IsBlank(m_sSequenceNumber)) {
      trap.Line(2);
      return ProductCustomerKey() + m_sSequenceNumber;
    }
    trap.Line(3);
    return TrimmedKey(ProductCustomerKey());
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::ExtractDateKey(std::string_view sKey) {
  ErrorTrap trap("ExtractDateKey", kClass);
  try {
    trap.Line(1);
    const KeyText key(sKey);
    AssignText(m_sProductCode, TrimSpaces(key.Mid(1, kProductWidth)));
    size_t dateStart = kSalesKeyWidth + 1;
    trap.Line(2);
    if (m_ePriceMode != eSOPPriceList) {
      m_sCustomerCode.clear();
      dateStart = kProductWidth + 1;
    } else {
      AssignText(m_sCustomerCode, TrimSpaces(key.Mid(kProductWidth + 1, kCustomerWidth)));
    }
    trap.Line(3);
    if (key.Count() < kSalesKeyWidth + 1) {
      m_dtPriceStartDate = com::Date();
      m_dtPriceEndDate = com::Date();
    } else {
      trap.Line(4);
      m_dtPriceStartDate = KeyDate(key.Mid(dateStart, 10), sKey);
      trap.Line(5);
      m_dtPriceEndDate = KeyDate(key.Mid(dateStart + 10, 10), sKey);
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::ExtractSeqKey(const std::string& sKey) {
  ErrorTrap trap("ExtractSeqKey", kClass);
  try {
    trap.Line(1);
    m_sProductCode = base::TrimRight(base::MidChars(sKey, 1, kProductWidth), " ");
    trap.Line(2);
    m_sCustomerCode = base::TrimRight(base::MidChars(sKey, kProductWidth + 1, kCustomerWidth), " ");
    trap.Line(3);
    if (base::CharCount(sKey) < kSalesKeyWidth + 1) {
      m_sSequenceNumber.clear();
    } else {
      trap.Line(4);
      m_sSequenceNumber = base::TrimRight(base::MidChars(sKey, kSalesKeyWidth + 1, 3), " ");
    }
  } catch (...) {
    trap.Reraise();
  }
}

// ---- array ----------------------------------------------------------------------------------

void clsPriceListD::ClearXArray() {
  const auto& array = XArray();
  array->Clear();
  array->ReDim(0, 0, 0, kPriceListColumns - 1);
  array->DeleteRows(0, 1);
}

int32_t clsPriceListD::XArrayRowCount() { return XArray()->Count(1); }

bool clsPriceListD::ReadNextXArray() { return ReadNextWith(&clsPriceListD::CopyFromXArray); }

bool clsPriceListD::ReadNextKeyXArray() { return ReadNextWith(&clsPriceListD::CopyKeyFromXArray); }

bool clsPriceListD::ReadNextDatesXArray() { return ReadNextWith(&clsPriceListD::CopyDatesFromXArray); }

bool clsPriceListD::ReadNextWith(void (clsPriceListD::*copy)(int32_t)) {
  // One procedure to the error context, whichever part of the row is loaded.
  ErrorTrap trap("ReadNextXArray", kClass);
  try {
    trap.Line(1);
    ++m_lReadRow;
    trap.Line(2);
    if (m_lReadRow <= XArrayRowCount() - 1) {
      trap.Line(3);
      (this->*copy)(m_lReadRow);
      return true;
    }
    return false;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::ExtractKeyOf(const com::Variant& key) {
  // A key of text is read where it stands: the arrays are walked row by row many times.
  if (const auto text = key.IfString()) {
    ExtractDateKey(*text);
  } else {
    ExtractDateKey(CellText(key));
  }
}

void clsPriceListD::CopyKeyFromXArray(int32_t r) {
  // Statements 1, 6 and 7 of CopyFromXArray, numbered as there.
  ErrorTrap trap("CopyFromXArray", kClass);
  try {
    trap.Line(1);
    const RowView row(*XArray(), r);
    ExtractKeyOf(row[colKey]);
    ReadDatesOf(row, trap);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::CopyDatesFromXArray(int32_t r) {
  // Statements 6 and 7 of CopyFromXArray, numbered as there.
  ErrorTrap trap("CopyFromXArray", kClass);
  try {
    ReadDatesOf(RowView(*XArray(), r), trap);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::ReadDatesOf(const RowView& row, ErrorTrap& trap) {
  trap.Line(6);
  m_dtPriceStartDate = CellDate(row[colStartDate]);
  trap.Line(7);
  m_dtPriceEndDate = CellDate(row[colEndDate]);
}

void clsPriceListD::CopyFromXArray(int32_t r) {
  ErrorTrap trap("CopyFromXArray", kClass);
  try {
    trap.Line(1);
    const RowView row(*XArray(), r);
    ExtractKeyOf(row[colKey]);
    CopyFieldsFromXArray(row, trap);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::CopyFromXArray(int32_t r, const clsPriceListD& oKeyRead) {
  ErrorTrap trap("CopyFromXArray", kClass);
  try {
    trap.Line(1);
    m_sProductCode = oKeyRead.m_sProductCode;
    m_sCustomerCode = oKeyRead.m_sCustomerCode;
    CopyFieldsFromXArray(RowView(*XArray(), r), trap);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::CopyFieldsFromXArray(const RowView& row, ErrorTrap& trap) {
  trap.Line(2);
  m_dPrice = CellNumber(row[colPrice]);
  trap.Line(3);
  m_dNewPrice = CellNumber(row[colNewPrice]);
  trap.Line(4);
  AssignCellText(m_sUnitCode, row[colUnitCode]);
  trap.Line(5);
  AssignCellText(m_sVatInclusiveFlag, row[colVatFlag]);
  ReadDatesOf(row, trap);
  trap.Line(8);
  AssignCellText(m_sSequenceNumber, row[colSequence]);
  trap.Line(9);
  AssignCellText(m_sCustomerName, row[colCustomerName]);
  trap.Line(10);
  m_bIsNewPrice = m_dNewPrice != 0;
  trap.Line(11);
  m_bIsPrice = m_dPrice != 0;
  trap.Line(12);
  AssignCellText(m_sUnitCodeGroup, row[colUnitCodeGroup]);
  trap.Line(13);
  m_dUnitQtyPerPrice = CellNumber(row[colUnitQtyPerPrice]);
}

template <class Put>
void clsPriceListD::PutArrayRow(int32_t r, bool bNewRow, bool bKeyKept, const Put& put) {
  if (!bKeyKept) {
    DateListKey(false, m_sRowKey);
    put(colKey, std::string_view(m_sRowKey));
  }
  put(colPrice, m_dPrice);
  put(colNewPrice, m_dNewPrice);
  put(colUnitCode, m_sUnitCode);
  put(colVatFlag, m_sVatInclusiveFlag);
  put(colStartDate, m_dtPriceStartDate);
  put(colEndDate, m_dtPriceEndDate);
  put(colIsPrice, m_bIsPrice);
  put(colIsNewPrice, m_bIsNewPrice);
  put(colUnitCodeGroup, m_sUnitCodeGroup);
  put(colUnitQtyPerPrice, m_dUnitQtyPerPrice);
  // Without a source line a new row gets its index minus one; a row written back keeps its own.
  if (m_lOriginalLineNum != -1) {
    put(colSourceLine, m_lOriginalLineNum);
  } else if (bNewRow) {
    put(colSourceLine, r - 1);
  }
}

namespace {

// The cells of one row write, each made in place as it is put, for one XArrayDB::WriteRow. A
// write puts each column once at most.
class RowWrite {
 public:
  RowWrite() {}  // the cells are made as they are put
  RowWrite(const RowWrite&) = delete;
  RowWrite& operator=(const RowWrite&) = delete;
  ~RowWrite() { std::destroy_n(m_cells, m_count); }

  template <class Value>
  void Put(int32_t column, const Value& value) {
    ::new (static_cast<void*>(&m_cells[m_count])) xarray::RowCell{column, com::Variant(value)};
    ++m_count;
  }
  void WriteTo(xarray::XArrayDB& a, int32_t row) {
    if (m_count > 0) a.WriteRow(row, std::span(m_cells, m_count));
  }

 private:
  union {
    xarray::RowCell m_cells[clsPriceListD::kPriceListColumns];
  };
  size_t m_count = 0;
};

}  // namespace

void clsPriceListD::WriteArrayRow(int32_t r, bool bNewRow, bool bKeyKept) {
  xarray::XArrayDB& a = *XArray();
  RowWrite cells;
  const auto write = [&cells](int32_t column, const auto& value) { cells.Put(column, value); };
  if (bNewRow) {
    PutArrayRow(r, bNewRow, bKeyKept, write);
  } else {
    // A row written back (by a merge) was just read into the record and holds most of its
    // values already: a cell that holds the very value, of the same type, is not written again.
    const RowView row(a, r);
    PutArrayRow(r, bNewRow, bKeyKept, [&](int32_t column, const auto& value) {
      if (!HoldsValue(row[column], value)) write(column, value);
    });
  }
  cells.WriteTo(a, r);
}

void clsPriceListD::AddToArray() {
  ErrorTrap trap("AddToArray", kClass);
  try {
    trap.Line(1);
    XArray()->AppendRows(1);
    trap.Line(2);
    WriteArrayRow(XArrayRowCount() - 1, true);
  } catch (...) {
    trap.Reraise();
  }
}

int32_t clsPriceListD::FindRowOnArray(const std::string& sListKey) { return FindKeyOnArray(com::Variant(sListKey)); }

int32_t clsPriceListD::FindKeyOnArray(const com::Variant& listKey) {
  if (XArrayRowCount() == 0) return -1;
  return XArray()->Find(0, colKey, listKey);
}

bool clsPriceListD::KeysInOrder() {
  // Keys are texts, which the sort compares by their bytes; rows with equal keys keep their
  // order in it, so rows already in order stay as they are. A key of another kind leaves the
  // question to the sort.
  const xarray::XArrayDB& a = *XArray();
  const int32_t rows = XArrayRowCount();
  std::string_view previous;
  for (int32_t r = 0; r < rows; ++r) {
    const auto key = a.Value(r, colKey).IfString();
    if (!key) return false;
    const std::string_view text(*key);
    if (r > 0 && text < previous) return false;
    previous = text;
  }
  return true;
}

void clsPriceListD::SortByListKey() {
  const int32_t rows = XArrayRowCount();
  if (rows == 0 || KeysInOrder()) return;
  const std::array<xarray::SortKey, 1> keys{
      xarray::SortKey{colKey, xarray::SortOrder::Ascending, xarray::SortType::Default}};
  XArray()->QuickSort(0, rows - 1, keys);
}

int32_t clsPriceListD::OriginalRow() { return XArray()->Value(m_lReadRow, colSourceLine).ToLong(); }

void clsPriceListD::CopyForProductCustomer(clsPriceListD& oSub) {
  ErrorTrap trap("CopyForProductCustomer", kClass);
  try {
    trap.Line(1);
    oSub.ClearXArray();
    trap.Line(2);
    const int32_t r = FindRowOnArray(DateListKey(false));
    trap.Line(3);
    if (r == -1) return;
    m_lReadRow = r;
    trap.Line(4);
    oSub.CopyFrom(*this);
    trap.Line(5);
    oSub.AddToArray();
    trap.Line(6);
    while (ReadNextXArray()) {
      trap.Line(7);
      if (!InGroupOf(oSub.GroupKeyCodes())) break;
      trap.Line(8);
      oSub.CopyFrom(*this);
      trap.Line(9);
      oSub.AddToArray();
      trap.Line(6);
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::MergeArray(clsPriceListD& oAdd, bool bExactMatch) {
  ErrorTrap trap("MergeArray", kClass);
  try {
    trap.Line(1);
    oAdd.StartReadXArray();
    // Incoming keys are looked up only among the rows that were here before the merge: a row
    // appended by it must not make later incoming rows of its product and customer vanish.
    const int32_t lOwnRows = XArrayRowCount();
    trap.Line(2);
    while (oAdd.ReadNextXArray()) {
      trap.Line(3);
      // An exact match looks for the incoming row's own key, which its record was read from.
      const com::Variant& ownKey = oAdd.XArray()->Value(oAdd.CurrentRow(), colKey);
      int32_t r = -1;
      if (bExactMatch && ownKey.IsString()) {
        if (XArrayRowCount() > 0) r = XArray()->Find(0, colKey, ownKey);
      } else {
        r = FindRowOnArray(oAdd.DateListKey(!bExactMatch));
      }
      if (r >= lOwnRows) r = -1;
      trap.Line(4);
      if (r == -1) {
        trap.Line(5);
        CopyFrom(oAdd);
        trap.Line(6);
        AddToArray();
        // An incoming row comes from no source line of this array.
        XArray()->Value(XArrayRowCount() - 1, colSourceLine, -1);
      } else if (bExactMatch) {
        trap.Line(7);
        // The row's key is the incoming row's (that is how it was found), which oAdd's record was
        // just read from: decoded in the same mode, it need not be decoded again.
        if (ownKey.IsString() && oAdd.m_ePriceMode == m_ePriceMode) {
          CopyFromXArray(r, oAdd);
        } else {
          CopyFromXArray(r);
        }
        trap.Line(8);
        if (!m_bIsNewPrice) m_dNewPrice = oAdd.m_dNewPrice;
        trap.Line(9);
        if (!m_bIsPrice) m_dPrice = oAdd.m_dPrice;
        trap.Line(10);
        TakeAbsentDetails(oAdd);
        trap.Line(11);
        m_lOriginalLineNum = -1;  // written back, the row keeps its own source line
        // Product, customer and dates are the row's own, read from it: so is its key.
        WriteArrayRow(r, false, true);
      }
      trap.Line(2);
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::TakeAbsentDetails(const clsPriceListD& oStored) {
  // A row without a unit or VAT flag of its own takes the stored one, as it takes absent prices;
  // the unit group and quantity per price are never given by a sheet, so they are the stored
  // row's.
  if (m_sUnitCode.empty()) m_sUnitCode = oStored.m_sUnitCode;
  if (m_sVatInclusiveFlag.empty()) m_sVatInclusiveFlag = oStored.m_sVatInclusiveFlag;
  m_sUnitCodeGroup = oStored.m_sUnitCodeGroup;
  m_dUnitQtyPerPrice = oStored.m_dUnitQtyPerPrice;
}

void clsPriceListD::DebugList(std::ostream& trace) {
  StartReadXArray();
  while (ReadNextXArray()) trace << ContentsString() << '\n';
}

void clsPriceListD::DebugList() {
  // The diagnostic trace goes to standard error only when asked for, so that an upload, which
  // lists its arrays twice per price list, stays quiet in normal use; untraced, the array is
  // not walked at all (every reader of it starts from its first row).
  const char* trace = std::getenv("PRICESHEET_DEBUG_TRACE");
  if (trace != nullptr && *trace != '\0') DebugList(std::clog);
}

clsPriceListD::KeyCodes clsPriceListD::GroupKeyCodes() const {
  return {std::string(KeyCode(m_sProductCode, kProductWidth)), std::string(KeyCode(m_sCustomerCode, kCustomerWidth))};
}

bool clsPriceListD::InGroupOf(const KeyCodes& group) const {
  // The record's codes were read from a key, so they are key codes already. A purchase key holds
  // no customer, so a purchase group is its product alone.
  return m_sProductCode == group.product && (m_ePriceMode != eSOPPriceList || m_sCustomerCode == group.customer);
}

// ---- overlaps -------------------------------------------------------------------------------

int32_t clsPriceListD::FindOverlapOnArray(int32_t lCurrentRow, bool bIgnoreIdentical, int32_t startFrom) {
  ErrorTrap trap("FindOverlapOnArray", kClass);
  try {
    trap.Line(1);
    int32_t result = -1;
    trap.Line(2);
    int32_t i = startFrom;
    if (startFrom < 0) {
      trap.Line(3);
      i = FindRowOnArray(DateListKey(true));
      if (i == -1) i = 0;
    }
    trap.Line(4);
    clsPriceListD scratch;
    scratch.PriceMode(m_ePriceMode);
    const KeyCodes group = GroupKeyCodes();
    const int32_t rows = XArrayRowCount();
    trap.Line(5);
    while (i <= rows - 1) {
      trap.Line(6);
      scratch.ExtractKeyOf(XArray()->Value(i, colKey));
      trap.Line(7);
      if (!scratch.InGroupOf(group)) break;
      trap.Line(8);
      if (i != lCurrentRow && RangesOverlap(m_dtPriceStartDate, m_dtPriceEndDate, scratch.m_dtPriceStartDate,
                                            scratch.m_dtPriceEndDate, bIgnoreIdentical)) {
        result = i;
        break;
      }
      trap.Line(9);
      ++i;
    }
    return result;
  } catch (...) {
    trap.Reraise();
  }
}

int32_t clsPriceListD::LoadDateRangeGroup(int32_t groupStart, DateRangeGroup& group, clsPriceListD& scratch,
                                          int32_t& scratchRow) {
  // The other rows' ranges are their keys', as the row-by-row scan reads them. A key that cannot
  // be decoded leaves the group to that scan, which raises its error where it always did.
  group = DateRangeGroup();
  scratch.PriceMode(m_ePriceMode);
  const KeyCodes codes = GroupKeyCodes();
  const xarray::XArrayDB& a = *XArray();
  const int32_t rows = XArrayRowCount();
  int32_t i = groupStart;
  try {
    for (; i <= rows - 1; ++i) {
      // The first row is most often the one after the group before, decoded when that was loaded.
      if (i != scratchRow) scratch.ExtractKeyOf(a.Value(i, colKey));
      if (!scratch.InGroupOf(codes)) break;
      group.Add(i, scratch.m_dtPriceStartDate, scratch.m_dtPriceEndDate);
    }
  } catch (const com::Error&) {
    scratchRow = -1;
    return -1;
  }
  scratchRow = i <= rows - 1 ? i : -1;
  return i;
}

int32_t clsPriceListD::CheckForOverlapsOnArray() {
  ErrorTrap trap("CheckForOverlapsOnArray", kClass);
  try {
    trap.Line(1);
    int32_t result = -1;
    int32_t groupStart = 0;
    std::string sPrevProduct;
    std::string sPrevCustomer;
    // Each group's ranges sorted once, so a row is checked against its whole group in log time;
    // a group holding a range that ends before it starts keeps the scan, whose rule is then not
    // symmetric.
    DateRangeGroup group;
    bool bGroupSorted = false;
    // Loading a group decodes the keys of its rows and of the row after it (nextRow, decoded into
    // next), so those rows are not decoded again: of a group's own rows, whose codes the record
    // holds already, and of the row after it only the dates are read.
    int32_t groupEnd = -1;
    clsPriceListD next;
    int32_t nextRow = -1;
    trap.Line(2);
    StartReadXArray();
    trap.Line(3);
    while (CurrentRow() + 1 <= groupEnd ? ReadNextDatesXArray() : ReadNextKeyXArray()) {
      if (CurrentRow() == nextRow) {
        m_sProductCode = next.m_sProductCode;
        m_sCustomerCode = next.m_sCustomerCode;
      }
      trap.Line(4);
      const bool bNewGroup = m_sProductCode != sPrevProduct || m_sCustomerCode != sPrevCustomer;
      if (bNewGroup) groupStart = CurrentRow();
      if (bNewGroup || CurrentRow() == 0) {
        groupEnd = LoadDateRangeGroup(groupStart, group, next, nextRow);
        bGroupSorted = groupEnd >= 0 && group.IsWellFormed();
      }
      trap.Line(5);
      bool bOverlap = false;
      if (bGroupSorted && DateRangeGroup::IsWellFormedRange(m_dtPriceStartDate, m_dtPriceEndDate)) {
        bOverlap = group.OverlapsOther(CurrentRow(), m_dtPriceStartDate, m_dtPriceEndDate);
      } else {
        bOverlap = FindOverlapOnArray(CurrentRow(), false, groupStart) != -1;
      }
      trap.Line(6);
      if (bOverlap) {
        trap.Line(7);
        CopyFromXArray(CurrentRow());
        result = CurrentRow();
        break;
      }
      trap.Line(8);
      sPrevProduct = m_sProductCode;
      sPrevCustomer = m_sCustomerCode;
      trap.Line(3);
    }
    return result;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListD::PrepareReadOverlap() {
  ErrorTrap trap("PrepareReadOverlap", kClass);
  try {
    trap.Line(1);
    if (m_bOverlapPrepared) return;
    trap.Line(2);
    contracts::ErpStatement& st = *Statement(m_oOverlapStatement);
    trap.Line(3);
    st.StatementConnection(SageConnection());
    trap.Line(4);
    st.CommandText("select * from " + TableName() + " where price_list = ? and product_code = ? and customer_code=?" +
                   " and not (price_start_date = ? and price_end_date = ? )" +
                   " and ((price_start_date >= ? and price_start_date <= ?)" +
                   " or (price_end_date >= ? and price_end_date <=?)" +
                   " or (price_start_date <= ? and price_end_date >=?))");
    trap.Line(5);
    st.AddTextParameter("price_list", 4);
    trap.Line(6);
    st.AddTextParameter("product_code", 20);
    trap.Line(7);
    st.AddTextParameter("customer_code", 8);
    trap.Line(8);
    for (const char* n : {"1", "2", "3", "4"}) {
      st.AddDateParameter(std::string("start_date") + n);
      st.AddDateParameter(std::string("end_date") + n);
    }
    trap.Line(9);
    m_bOverlapPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

bool clsPriceListD::ReadOverlappingDates() {
  ErrorTrap trap("ReadOverlappingDates", kClass);
  try {
    trap.Line(1);
    PrepareReadOverlap();
    trap.Line(2);
    auto command = m_oOverlapStatement->Command();
    BindParameters(m_overlapBinding, command, *this, *Required(SageConnection()), ReadColumns(), trap, 3);
    trap.Line(6);
    // The calendar days: rows are stored without a time of day, and a time in the record
    // would move the bounds by part of a day on a database that keeps it.
    for (const char* n : {"1", "2", "3", "4"}) {
      command->Parameters(std::string("start_date") + n).Value(m_dtPriceStartDate.DatePart());
      command->Parameters(std::string("end_date") + n).Value(m_dtPriceEndDate.DatePart());
    }
    trap.Line(7);
    auto rs = command->Execute();
    trap.Line(8);
    const bool bFound = !rs->Eof();
    trap.Line(9);
    rs->Close();
    return bFound;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
