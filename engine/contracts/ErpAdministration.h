#pragma once
// What the programs that set up an installation need of the ERP data component: creating the
// ERP schema and the demo company in a database, and the installation's company settings (the
// keys in ErpConnection.h). Created by ProgID, so a program uses it without linking the component.

#include <memory>
#include <optional>
#include <string>

#include "platform/com/Dispatch.h"

namespace ado {
class Connection;
}

namespace contracts {

inline constexpr const char* kErpAdministrationProgId = "OrvData.ErpAdministration";

// One configured company database.
struct ErpCompany {
  std::string name;
  std::string description;
  std::string connectionString;  // holds the password, if any: never print it unmasked
};

class ErpAdministration : public com::Dispatch {
 public:
  // Whether the open database holds the ERP schema.
  virtual bool SchemaExists(const std::shared_ptr<ado::Connection>& connection) = 0;
  // Creates the schema in one transaction; with replace, drops the schema's tables first, and
  // without it refuses a database that holds the schema (erpErr::BadSetting). With demo data,
  // the demo company is loaded in the same transaction, so a replaced schema is never left
  // without its rows.
  virtual void CreateSchema(const std::shared_ptr<ado::Connection>& connection, bool replace, bool withDemoData) = 0;
  // Loads the demo company into a database that holds the schema.
  virtual void LoadDemoData(const std::shared_ptr<ado::Connection>& connection) = 0;

  // The configured company of that name, or nothing.
  virtual std::optional<ErpCompany> FindCompany(const std::string& name) = 0;
  // Adds or replaces a company; fails with erpErr::BadSetting for a name that cannot be a
  // settings key or a connection string without a Provider.
  virtual void AddCompany(const ErpCompany& company) = 0;
  // Whether there was such a company.
  virtual bool RemoveCompany(const std::string& name) = 0;
  // Fails with erpErr::NoCompany when that company is not configured.
  virtual void SetCurrentCompany(const std::string& name) = 0;
  // The installation's access key; a new one is stored first when there is none.
  virtual std::string EnsureAccessKey() = 0;
  // Makes a company the current one for this process only, in memory: the settings file is
  // never written (an access key the installation lacks is made for the run as well). Checked
  // as AddCompany checks.
  virtual void UseCompanyForThisProcess(const ErpCompany& company) = 0;
};

}  // namespace contracts
