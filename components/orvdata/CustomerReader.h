/*
 * Holds the account, the connection and the name that Read fetches; a caller sets SageConnection
 * and Account, calls Read, then takes Name, which does not follow a change of Account until the
 * next Read.
 */
#pragma once
// Reads a customer account: its name from the customer table.

#include "components/orvdata/CodeLookup.h"
#include "engine/contracts/CustomerReader.h"

namespace orvdata {

class CustomerReader : public contracts::CustomerReader {
 public:
  std::string_view TypeName() const override { return "CustomerReader"; }
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) override {
    m_connection = std::move(connection);
  }
  const std::shared_ptr<contracts::ErpConnection>& SageConnection() const override { return m_connection; }
  void Account(std::string account) override { m_sAccount = std::move(account); }
  std::string Account() const override { return m_sAccount; }
  void Read() override;
  const std::string& Name() const override { return m_sName; }
  void ReadAhead(const std::vector<std::string>& accounts) override;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<contracts::ErpConnection> m_connection;
  std::string m_sAccount;
  std::string m_sName;
  // AccountName takes the second column as the name, and ReadAhead needs the key column first, so
  // the order customer, name matters.
  CodeLookup m_lookup{&contracts::ErpTableNames::CustomerTable, "customer", {"customer", "name"}, "CustomerReader"};
};

}  // namespace orvdata
