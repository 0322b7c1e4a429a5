#include "engine/lookup/clsStockD.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/data/CodeText.h"
#include "engine/data/ErpObjects.h"
#include "engine/facade/ErrorTrap.h"
#include "engine/facade/GeneralData.h"
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsStockD";
constexpr size_t kProductWidth = 20;

// The stock table's cost column for a company cost kind.
std::string CostColumn(const std::string& kind) {
  if (kind == "CURRENT" || kind == "LAST") return " current_cost ";
  if (kind == "EXPECTED") return " expected_cost ";
  return " standard_cost ";
}

}  // namespace

clsStockD::clsStockD() = default;
clsStockD::~clsStockD() = default;

std::shared_ptr<contracts::ErpConnection> clsStockD::SageConnection() {
  if (!m_oConnection) m_oConnection = NewErpConnection();
  return CheckConnection(m_oConnection);
}

void clsStockD::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  Statement()->StatementConnection(m_oConnection);
}

std::shared_ptr<contracts::ErpStatement>& clsStockD::Statement() {
  if (!m_oStatement) m_oStatement = NewErpStatement();
  return m_oStatement;
}

void clsStockD::product(std::string value) {
  if (CharCount(value) > kProductWidth) {
    throw com::Error(com::vbObjectError + 7001, "ValidateHeaderLengths", "product too long");
  }
  m_sProduct = std::move(value);
}

void clsStockD::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    trap.Line(1);
    if (m_bPrepared) return;
    trap.Line(2);
    auto connection = SageConnection();
    if (!connection) throw com::Error(com::vbErr::ObjectNotSet, "", "Object variable or With block variable not set");
    const std::string column = CostColumn(connection->Settings()->StockCostKind());
    trap.Line(3);
    Statement()->CommandText("select product, description, price, unit_code, " + column + " as cost " + " from " +
                             connection->TableNames()->StockTable() + " where product = ?");
    trap.Line(4);
    Statement()->AddTextParameter("product", 20);
    trap.Line(5);
    m_bPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

bool clsStockD::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    trap.Line(2);
    auto command = Statement()->Command();
    command->Parameters("product").Value(m_sProduct);
    trap.Line(3);
    m_oRecordset = command->Execute();
    trap.Line(4);
    if (m_oRecordset->Eof()) {
      trap.Line(5);
      m_oRecordset->Close();
      return false;
    }
    trap.Line(6);
    m_sProduct = m_oRecordset->Fields("product").Value().ToString();
    trap.Line(7);
    m_sDescription = m_oRecordset->Fields("Description").Value().ToString();
    trap.Line(8);
    m_dPrice = m_oRecordset->Fields("price").Value().ToDouble();
    trap.Line(9);
    m_sUnit = NullToString(m_oRecordset->Fields("unit_code").Value());
    trap.Line(10);
    m_dCost = m_oRecordset->Fields("cost").Value().ToDouble();
    trap.Line(11);
    m_oRecordset->Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
