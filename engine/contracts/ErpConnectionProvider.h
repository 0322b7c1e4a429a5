#pragma once
// Gives the command facade its ERP connection, opens it on the installation's current company
// database, and lets the person pick another configured company.

#include <memory>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kErpConnectionProviderProgId = "OrvData.ErpConnectionProvider";

class ErpConnectionProvider : public com::Dispatch {
 public:
  // The one connection object of this provider (unopened until Connect).
  virtual std::shared_ptr<ErpConnection> Connection() = 0;
  // Opens the connection on the current company database (again, when it was open), after its
  // AccessKey was set; returns it. Fails with erpErr::AccessRefused for a wrong key,
  // erpErr::NoCompany when no company is configured, or the database's error.
  virtual std::shared_ptr<ErpConnection> Connect() = 0;
  // Shows the configured companies (ui pick list); on a pick makes it current, reconnects when
  // the connection was open, and returns true; false when cancelled or none is configured.
  virtual bool ChangeConnection() = 0;
};

}  // namespace contracts
