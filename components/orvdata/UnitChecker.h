/*
 * Holds one unit code and a connection for Check, which can be repeated with a new code on the
 * same object.
 */
#pragma once
// Checks a unit code against the unit table.

#include "components/orvdata/CodeLookup.h"
#include "engine/contracts/UnitChecker.h"

namespace orvdata {

class UnitChecker : public contracts::UnitChecker {
 public:
  std::string_view TypeName() const override { return "UnitChecker"; }
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) override {
    m_connection = std::move(connection);
  }
  // Returns a reference to the member, not a copy: it shows a later change of connection, and must
  // not be kept beyond the checker.
  const std::shared_ptr<contracts::ErpConnection>& SageConnection() const override { return m_connection; }
  void UnitCode(std::string code) override { m_sUnitCode = std::move(code); }
  std::string UnitCode() const override { return m_sUnitCode; }
  void Check() override;
  void ReadAhead(const std::vector<std::string>& codes) override;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<contracts::ErpConnection> m_connection;
  std::string m_sUnitCode;
  // The key column is also the only column named, because the check needs no more than the row's
  // existence.
  CodeLookup m_lookup{&contracts::ErpTableNames::UnitTable, "unit_code", {"unit_code"}, "UnitChecker"};
};

}  // namespace orvdata
