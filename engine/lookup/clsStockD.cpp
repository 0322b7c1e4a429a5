/*
 * Looks up one stock item by its code and can load many items ahead of time. ReadIt prepares the
 * select on first use, seeks the code through m_oLookup and copies the row's fields to the members
 * behind the getters. ReadAhead uses the same select and the prepared statement's text, so that
 * its answers are found by later calls of ReadIt. The cost column is chosen from the company's
 * settings when the select is built.
 */
#include "engine/lookup/clsStockD.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/contracts/LookupReadAhead.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "platform/ado/Command.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsStockD";
constexpr size_t kProductWidth = 20;

// The columns ReadIt takes, in the order it takes them.
enum Column : size_t { kProduct, kDescription, kPrice, kUnit, kCost };
constexpr std::string_view kColumns[] = {"product", "Description", "price", "unit_code", "cost"};

// The stock table's cost column for a company cost kind.
std::string CostColumn(const std::string& kind) {
  // The comparison is exact, capitals included. A kind not named here, an empty one too, takes the
  // standard cost.
  if (kind == "CURRENT" || kind == "LAST") return " current_cost ";
  if (kind == "EXPECTED") return " expected_cost ";
  return " standard_cost ";
}

// The chosen column is renamed to cost, so kColumns fits each cost kind: EXPECTED gives
// "expected_cost as cost". There is no where clause, because PrepareReadStatement adds its own and
// ReadAhead needs the select without one.
std::string StockSelect(contracts::ErpConnection& connection) {
  return "select product, description, price, unit_code, " + CostColumn(connection.Settings()->StockCostKind()) +
         " as cost " + " from " + connection.TableNames()->StockTable();
}

}  // namespace

clsStockD::clsStockD() : m_oLookup(kColumns) {}
clsStockD::~clsStockD() = default;

std::shared_ptr<contracts::ErpConnection> clsStockD::SageConnection() { return m_oLookup.Connection(); }

void clsStockD::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oLookup.Connection(std::move(connection));
}

// Characters are counted just when there are more than 20 bytes. Twenty characters of two bytes
// each make 40 bytes but still count as 20 and are taken. The check comes before the assignment,
// so a refused code changes nothing.
void clsStockD::product(std::string_view value) {
  // no text has more characters than bytes
  if (value.size() > kProductWidth && base::CharCount(value) > kProductWidth) {
    throw com::Error(com::vbObjectError + 7001, "ValidateHeaderLengths", "product too long");
  }
  m_sProduct.assign(value);
}

void clsStockD::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    trap.Line(1);
    if (m_bPrepared) return;
    trap.Line(2);
    auto connection = m_oLookup.RequiredConnection();
    const std::string select = StockSelect(*connection);
    m_oLookup.Prepare(trap, select + " where product = ?", "product");
    trap.Line(5);
    // Set last, so that a prepare that throws is tried again on the next read.
    m_bPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

bool clsStockD::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    if (!m_bPrepared) PrepareReadStatement();
    if (!m_oLookup.Seek(trap, "product", m_sProduct)) return false;
    trap.Line(6);
    NullToString(m_oLookup.Field(kProduct), m_sProduct);
    trap.Line(7);
    NullToString(m_oLookup.Field(kDescription), m_sDescription);
    trap.Line(8);
    m_dPrice = NullToNumber(m_oLookup.Field(kPrice));
    trap.Line(9);
    NullToString(m_oLookup.Field(kUnit), m_sUnit);
    trap.Line(10);
    m_dCost = NullToNumber(m_oLookup.Field(kCost));
    trap.Line(11);
    m_oLookup.Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsStockD::ReadAhead(const std::vector<std::string>& products) {
  auto connection = m_oLookup.Connection();
  // With no open connection there is nothing to read ahead from, and this is no error: the codes
  // are left to ReadIt.
  if (!connection || !connection->IsConnected()) return;
  try {
    // Has to come first, since the answers are stored under the statement's text, which
    // m_oLookup.Text() gives on the next line of code.
    PrepareReadStatement();
    // The answers go where ReadIt looks: under its own statement's text, by code.
    const contracts::LookupReadAhead ahead(m_oLookup.Text(), StockSelect(*connection), "product", kProductWidth);
    ahead.Read(*connection, products);
  } catch (...) {
    // Only a read-ahead: whatever it could not read, ReadIt reads and reports itself.
  }
}

}  // namespace OrvPriceListEx
