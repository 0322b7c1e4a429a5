/*
 * Looks up one purchase service by its code and holds its description, last price, cost and unit
 * until the next successful read. Service() sets the code and ReadIt does the rest: it calls
 * PrepareReadStatement, seeks the code through m_oLookup, copies the row's fields and closes the
 * lookup. The table name in the statement comes from the connection, so the two have to change
 * together.
 */
#include "engine/lookup/clsPOService.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"

namespace OrvPriceListEx {

namespace {
constexpr const char* kClass = "clsPOService";
// The columns ReadIt takes, in the order it takes them.
enum Column : size_t { kService, kDescription, kLastPrice, kCost, kUnit };
// The order must match Column, because ReadIt picks its fields by those enumerators. It differs
// from the select text, which has unit_code before cost; a column added to one place is needed in
// all three.
constexpr std::string_view kColumns[] = {"Service", "Description", "last_price", "cost", "unit_code"};
}  // namespace

clsPOService::clsPOService() : m_oLookup(kColumns) {}
clsPOService::~clsPOService() = default;

std::shared_ptr<contracts::ErpConnection> clsPOService::SageConnection() { return m_oLookup.Connection(); }

void clsPOService::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oLookup.Connection(std::move(connection));
  // The text names the new connection's purchase service table: prepare it again on the next read.
  m_oLookup.Statement().Prepared(false);
}

void clsPOService::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    // The select is built from the connection passed to the function, so the table name belongs to
    // the connection being prepared for.
    m_oLookup.PrepareByCode(
        trap,
        [](contracts::ErpConnection& connection) {
          return "select service, description, last_price, unit_code, cost " + std::string(" from ") +
                 connection.TableNames()->PoServiceTable() + " where service = ?";
        },
        "Service");
  } catch (...) {
    trap.Reraise();
  }
}

bool clsPOService::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    if (!m_oLookup.Seek(trap, "Service", m_sService)) return false;
    trap.Line(6);
    // Service() gives the code as the row holds it from here on, no longer as the caller typed it.
    NullToString(m_oLookup.Field(kService), m_sService);
    trap.Line(7);
    NullToString(m_oLookup.Field(kDescription), m_sDescription);
    trap.Line(8);
    m_dLastPrice = NullToNumber(m_oLookup.Field(kLastPrice));
    trap.Line(9);
    m_dCost = NullToNumber(m_oLookup.Field(kCost));
    trap.Line(10);
    NullToString(m_oLookup.Field(kUnit), m_sUnit);
    trap.Line(11);
    m_oLookup.Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
