#pragma once
// The ERP connection on our own database layer: DatabaseKind 3, table names and settings read
// from the company settings table (with defaults), DbText keeping codes as they are.

#include <memory>
#include <optional>
#include <string>

#include "engine/contracts/ErpConnection.h"

namespace orvdata {

class ErpConnection : public contracts::ErpConnection {
 public:
  ErpConnection();
  ~ErpConnection() override;
  std::string_view TypeName() const override { return "ErpConnection"; }

  void AccessKey(std::string key) override { m_sAccessKey = std::move(key); }
  int32_t DatabaseKind() const override { return 3; }
  std::shared_ptr<contracts::ErpTableNames> TableNames() override;
  std::shared_ptr<contracts::ErpSettings> Settings() override;
  std::shared_ptr<ado::Connection> AdoConnection() override;
  std::string DbText(std::string_view text) const override { return std::string(text); }
  com::Variant DbDate(com::Date date) const override;
  bool IsConnected() const override;
  contracts::LookupCache* Lookups() override;

  // Opens on a connection string after checking AccessKey against the installation's key
  // (erpErr::AccessRefused when it differs or none is configured), then reads the company's
  // table names and settings. A failure leaves the connection closed.
  void Connect(const std::string& connectionString);
  // Opens on a connection string without the key check: for tools and tests that hold the
  // database itself (erp init, test fixtures).
  void OpenDirect(const std::string& connectionString);
  void Disconnect();

 protected:
  const com::MemberTable& Members() const override;

 private:
  void LoadCompanySettings();

  std::string m_sAccessKey;
  std::shared_ptr<ado::Connection> m_connection;
  std::shared_ptr<contracts::ErpTableNames> m_tableNames;
  std::shared_ptr<contracts::ErpSettings> m_settings;
  contracts::LookupCache m_lookups;
  uint64_t m_nLookupsFor = 0;  // the database opening the look-ups were answered on
};

}  // namespace orvdata
