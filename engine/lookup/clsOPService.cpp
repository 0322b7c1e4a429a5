/*
 * Looks up one sales service by its code with a prepared select and keeps its description, list
 * price, cost and unit for the getters. The caller sets the code through product() and then calls
 * ReadIt, which has the statement prepared, seeks the code, copies the fields and closes the
 * lookup. Connection, statement and fields are all reached through m_oLookup, so a change of
 * connection also has to mark that statement as unprepared.
 */
#include "engine/lookup/clsOPService.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"

namespace OrvPriceListEx {

namespace {
constexpr const char* kClass = "clsOPService";
// The columns ReadIt takes, in the order it takes them.
enum Column : size_t { kProduct, kDescription, kListPrice, kCost, kUnit };
// Keep these names in step with Column, whose enumerators ReadIt passes to Field. The select text
// has another order, with unit_of_sale before cost, so its positions are not these indexes.
constexpr std::string_view kColumns[] = {"product", "Description", "list_price", "cost", "unit_of_sale"};
}  // namespace

clsOPService::clsOPService() : m_oLookup(kColumns) {}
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
    trap.Line(6);
    // The code that was set is replaced by the one in the row, so product() then gives the table's
    // form of it.
    NullToString(m_oLookup.Field(kProduct), m_sProduct);
    trap.Line(7);
    NullToString(m_oLookup.Field(kDescription), m_sDescription);
    trap.Line(8);
    m_dListPrice = NullToNumber(m_oLookup.Field(kListPrice));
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
