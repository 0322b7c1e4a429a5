#include "components/orvdata/UnitChecker.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {

namespace {
constexpr const char* kWhat = "UnitChecker";
const std::vector<std::string>& Columns() {
  static const std::vector<std::string> columns{"unit_code"};
  return columns;
}
}  // namespace

void UnitChecker::Check() {
  const auto* row = m_lookup.Find(m_connection, m_connection ? m_connection->TableNames()->UnitTable() : "",
                                  "unit_code", Columns(), m_sUnitCode, kWhat);
  if (!row) throw com::Error(contracts::erpErr::UnknownUnit, kWhat, "Unit code " + m_sUnitCode + " not found");
}

void UnitChecker::ReadAhead(const std::vector<std::string>& codes) {
  if (!m_connection) return;
  try {
    m_lookup.ReadAhead(m_connection, m_connection->TableNames()->UnitTable(), "unit_code", Columns(), codes, kWhat);
  } catch (...) {
    // Only a read-ahead: Check meets, and reports, whatever stopped it.
  }
}

const com::MemberTable& UnitChecker::Members() const {
  static const auto table = com::DispatchTable<UnitChecker>()
                                .Set("SageConnection", &UnitChecker::SageConnection)
                                .Let("UnitCode", &UnitChecker::UnitCode)
                                .Get("UnitCode", &UnitChecker::UnitCode)
                                .Method("Check", &UnitChecker::Check);
  return table;
}

}  // namespace orvdata
