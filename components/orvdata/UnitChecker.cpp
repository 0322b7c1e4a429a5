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
  static const auto table =
      com::DispatchTable<UnitChecker>()
          .Set("SageConnection",
               [](UnitChecker& c, com::Args a) { c.SageConnection(com::ValueArg(a).As<contracts::ErpConnection>()); })
          .Let("UnitCode", [](UnitChecker& c, com::Args a) { c.UnitCode(com::ValueArg(a).ToString()); })
          .Get("UnitCode", [](UnitChecker& c, com::Args) { return com::Variant(c.UnitCode()); })
          .Method("Check", [](UnitChecker& c, com::Args) {
            c.Check();
            return com::Variant();
          });
  return table;
}

}  // namespace orvdata
