#include "engine/lookup/ErpLookup.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "platform/ado/Command.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

ErpLookup::ErpLookup() = default;
ErpLookup::~ErpLookup() = default;

std::shared_ptr<contracts::ErpConnection> ErpLookup::Connection() { return KeptErpConnection(m_oConnection); }

void ErpLookup::Connection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  Statement().StatementConnection(m_oConnection);
}

std::shared_ptr<contracts::ErpConnection> ErpLookup::RequiredConnection() {
  auto connection = Connection();
  if (!connection) throw com::Error(com::vbErr::ObjectNotSet, "", "Object variable or With block variable not set");
  return connection;
}

contracts::ErpStatement& ErpLookup::Statement() {
  if (!m_oStatement) m_oStatement = NewErpStatement();
  return *m_oStatement;
}

void ErpLookup::PrepareByCode(ErrorTrap& trap, const std::function<std::string(contracts::ErpConnection&)>& text,
                              const std::string& parameter) {
  trap.Line(1);
  contracts::ErpStatement& st = Statement();
  if (st.Prepared()) return;
  trap.Line(2);
  st.ResetStatement();
  trap.Line(3);
  st.CommandText(text(*RequiredConnection()));
  trap.Line(4);
  st.AddTextParameter(parameter, 20);
  trap.Line(5);
  st.Prepared(true);
}

bool ErpLookup::Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code) {
  trap.Line(2);
  auto command = Statement().Command();
  command->Parameters(parameter).Value(code);
  trap.Line(3);
  m_oRecordset = command->Execute();
  trap.Line(4);
  if (m_oRecordset->Eof()) {
    trap.Line(5);
    m_oRecordset->Close();
    return false;
  }
  return true;
}

ado::Recordset& ErpLookup::Row() { return *m_oRecordset; }

void ErpLookup::Close() { m_oRecordset->Close(); }

}  // namespace OrvPriceListEx
