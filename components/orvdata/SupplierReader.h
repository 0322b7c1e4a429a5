/*
 * Keeps the connection, the account asked for and the name found, in that order of use: set
 * SageConnection and Account, call Read, then take Name.
 */
#pragma once
// Reads a supplier account: its name from the supplier table.

#include "components/orvdata/CodeLookup.h"
#include "engine/contracts/SupplierReader.h"

namespace orvdata {

class SupplierReader : public contracts::SupplierReader {
 public:
  std::string_view TypeName() const override { return "SupplierReader"; }
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) override {
    m_connection = std::move(connection);
  }
  void Account(std::string account) override { m_sAccount = std::move(account); }
  std::string Account() const override { return m_sAccount; }
  void Read() override;
  std::string Name() const override { return m_sName; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<contracts::ErpConnection> m_connection;
  std::string m_sAccount;
  // Empty before the first Read. Setting another account does not clear it, so Read must run again
  // before Name belongs to that account.
  std::string m_sName;
  CodeLookup m_lookup{&contracts::ErpTableNames::SupplierTable, "supplier", {"supplier", "name"}, "SupplierReader"};
};

}  // namespace orvdata
