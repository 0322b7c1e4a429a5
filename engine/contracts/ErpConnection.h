#pragma once
// The ERP connection the engine's data classes hold (their SageConnection): an open database
// connection with the company's table names and settings. Created unopened by ProgID; the
// connection provider opens it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/contracts/ErpSettings.h"
#include "engine/contracts/ErpTableNames.h"
#include "engine/contracts/LookupCache.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace ado {
class Connection;
}

namespace contracts {

inline constexpr const char* kErpConnectionProgId = "OrvData.ErpConnection";

// Where the installation keeps its ERP settings in the settings store:
//   <kErpInstallationKey>                  "AccessKey" (12 characters), "CurrentCompany" (a name)
//   <kErpInstallationKey>\Companies\<name> "ConnectionString", "Description"
inline constexpr const char* kErpInstallationKey = "HKEY_CURRENT_USER\\Software\\Velmor\\OrvData";
inline constexpr const char* kErpAccessKeyValue = "AccessKey";
inline constexpr const char* kErpCurrentCompanyValue = "CurrentCompany";

class ErpConnection : public com::Dispatch {
 public:
  // The access key, set before the provider connects; Connect refuses a key other than the
  // installation's (erpErr::AccessRefused).
  virtual void AccessKey(std::string key) = 0;
  // 3 (SQL Server dialect) for every provider here; 0 would be the Oracle dialect.
  virtual int32_t DatabaseKind() const = 0;
  // Fail with erpErr::NotConnected before the connection is open.
  virtual std::shared_ptr<ErpTableNames> TableNames() = 0;
  virtual std::shared_ptr<ErpSettings> Settings() = 0;
  // The database connection: unopened (its use fails with "not open") until connected.
  virtual std::shared_ptr<ado::Connection> AdoConnection() = 0;
  // A code as the database stores it: as it is, so DbText("") is the stored empty code that
  // marks price-list header rows.
  virtual std::string DbText(std::string_view text) const = 0;
  // The value to assign to a date parameter: the calendar day (the zero date stays the zero
  // date, "no date").
  virtual com::Variant DbDate(com::Date date) const = 0;
  // Whether the connection is open.
  virtual bool IsConnected() const = 0;
  // The look-ups answered on this opening of the connection, emptied whenever it is opened or
  // closed; nullptr when the connection keeps none (every look-up then reads the database).
  virtual LookupCache* Lookups() { return nullptr; }
};

}  // namespace contracts
