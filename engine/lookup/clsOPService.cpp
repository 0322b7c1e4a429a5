#include "engine/lookup/clsOPService.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "platform/ado/Recordset.h"

namespace OrvPriceListEx {

namespace {
constexpr const char* kClass = "clsOPService";
}  // namespace

clsOPService::clsOPService() = default;
clsOPService::~clsOPService() = default;

std::shared_ptr<contracts::ErpConnection> clsOPService::SageConnection() { return m_oLookup.Connection(); }

void clsOPService::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oLookup.Connection(std::move(connection));
  // The text names the new connection's sales service table: prepare it again on the next read.
  m_oLookup.Statement().Prepared(false);
}

void clsOPService::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    m_oLookup.PrepareByCode(
        trap,
        [](contracts::ErpConnection& connection) {
          return "select product, description, list_price, unit_of_sale, cost " + std::string(" from ") +
                 connection.TableNames()->OpServiceTable() + " where product = ?";
        },
        "Product");
  } catch (...) {
    trap.Reraise();
  }
}

bool clsOPService::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    if (!m_oLookup.Seek(trap, "Product", m_sProduct)) return false;
    ado::Recordset& rs = m_oLookup.Row();
    trap.Line(6);
    m_sProduct = NullToString(rs.Fields("product").Value());
    trap.Line(7);
    m_sDescription = NullToString(rs.Fields("Description").Value());
    trap.Line(8);
    m_dListPrice = NullToNumber(rs.Fields("list_price").Value());
    trap.Line(9);
    m_dCost = NullToNumber(rs.Fields("cost").Value());
    trap.Line(10);
    m_sUnit = NullToString(rs.Fields("unit_of_sale").Value());
    trap.Line(11);
    m_oLookup.Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
