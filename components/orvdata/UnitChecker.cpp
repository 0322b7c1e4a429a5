/*
 * Checks that a unit code exists by looking it up over the connection set earlier, and turns a
 * miss into an error.
 */
#include "components/orvdata/UnitChecker.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {

// Returning normally is the only sign of success; a miss throws with the code in the message.
void UnitChecker::Check() {
  if (!m_lookup.Find(m_connection, m_sUnitCode)) {
    throw com::Error(contracts::erpErr::UnknownUnit, "UnitChecker", "Unit code " + m_sUnitCode + " not found");
  }
}

// Leaves m_sUnitCode alone, so each code still needs its own UnitCode and Check afterwards.
void UnitChecker::ReadAhead(const std::vector<std::string>& codes) { m_lookup.ReadAhead(m_connection, codes); }

const com::MemberTable& UnitChecker::Members() const {
  static const auto table = com::DispatchTable<UnitChecker>()
                                .Set("SageConnection", &UnitChecker::SageConnection)
                                .Let("UnitCode", &UnitChecker::UnitCode)
                                .Get("UnitCode", &UnitChecker::UnitCode)
                                .Method("Check", &UnitChecker::Check);
  return table;
}

}  // namespace orvdata
