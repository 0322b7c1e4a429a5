#pragma once
// Reads a supplier account of the ERP (the supplier table of ErpTableNames).

#include <memory>
#include <string>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kSupplierReaderProgId = "OrvData.SupplierReader";

class SupplierReader : public com::Dispatch {
 public:
  virtual void SageConnection(std::shared_ptr<ErpConnection> connection) = 0;
  virtual void Account(std::string account) = 0;
  virtual std::string Account() const = 0;
  // Reads the account; fails with erpErr::UnknownSupplier naming an account that is not there.
  virtual void Read() = 0;
  virtual std::string Name() const = 0;
};

}  // namespace contracts
