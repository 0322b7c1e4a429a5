#include "engine/lookup/clsPOService.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/data/ErpObjects.h"
#include "engine/facade/ErrorTrap.h"
#include "engine/facade/GeneralData.h"
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {
constexpr const char* kClass = "clsPOService";
}  // namespace

clsPOService::clsPOService() = default;
clsPOService::~clsPOService() = default;

std::shared_ptr<contracts::ErpConnection> clsPOService::SageConnection() {
  if (!m_oConnection) m_oConnection = NewErpConnection();
  return CheckConnection(m_oConnection);
}

void clsPOService::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  Statement()->StatementConnection(m_oConnection);
  // The text names the new connection's purchase service table: prepare it again on the next read.
  Statement()->Prepared(false);
}

std::shared_ptr<contracts::ErpStatement>& clsPOService::Statement() {
  if (!m_oStatement) m_oStatement = NewErpStatement();
  return m_oStatement;
}

void clsPOService::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    trap.Line(1);
    contracts::ErpStatement& st = *Statement();
    if (st.Prepared()) return;
    trap.Line(2);
    st.ResetStatement();
    trap.Line(3);
    auto connection = SageConnection();
    if (!connection) throw com::Error(com::vbErr::ObjectNotSet, "", "Object variable or With block variable not set");
    st.CommandText("select service, description, last_price, unit_code, cost " + std::string(" from ") +
                   connection->TableNames()->PoServiceTable() + " where service = ?");
    trap.Line(4);
    st.AddTextParameter("Service", 20);
    trap.Line(5);
    st.Prepared(true);
  } catch (...) {
    trap.Reraise();
  }
}

bool clsPOService::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    trap.Line(2);
    auto command = Statement()->Command();
    command->Parameters("Service").Value(m_sService);
    trap.Line(3);
    m_oRecordset = command->Execute();
    trap.Line(4);
    if (m_oRecordset->Eof()) {
      trap.Line(5);
      m_oRecordset->Close();
      return false;
    }
    trap.Line(6);
    m_sService = m_oRecordset->Fields("Service").Value().ToString();
    trap.Line(7);
    m_sDescription = m_oRecordset->Fields("Description").Value().ToString();
    trap.Line(8);
    m_dLastPrice = m_oRecordset->Fields("last_price").Value().ToDouble();
    trap.Line(9);
    m_dCost = m_oRecordset->Fields("cost").Value().ToDouble();
    trap.Line(10);
    m_sUnit = NullToString(m_oRecordset->Fields("unit_code").Value());
    trap.Line(11);
    m_oRecordset->Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
