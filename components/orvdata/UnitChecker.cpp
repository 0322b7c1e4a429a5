#include "components/orvdata/UnitChecker.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {

void UnitChecker::Check() {
  auto row = m_lookup.Find(m_connection, m_connection ? m_connection->TableNames()->UnitTable() : "", "unit_code",
                           {"unit_code"}, m_sUnitCode, "UnitChecker");
  if (!row) throw com::Error(contracts::erpErr::UnknownUnit, "UnitChecker", "Unit code " + m_sUnitCode + " not found");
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
