#pragma once
// Reads a customer account of the ERP (the customer table of ErpTableNames).

#include <memory>
#include <string>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kCustomerReaderProgId = "OrvData.CustomerReader";

class CustomerReader : public com::Dispatch {
 public:
  virtual void SageConnection(std::shared_ptr<ErpConnection> connection) = 0;
  // The connection given last (empty before one is given): a caller that checks row after row
  // hands its connection on only when it is not this one.
  virtual const std::shared_ptr<ErpConnection>& SageConnection() const = 0;
  virtual void Account(std::string account) = 0;
  virtual std::string Account() const = 0;
  // Reads the account; fails with erpErr::UnknownCustomer naming an account that is not there.
  virtual void Read() = 0;
  // The name read last (trailing spaces removed).
  virtual const std::string& Name() const = 0;
  // Reads many accounts ahead into the connection's look-ups, so that Read answers them without a
  // query each; never fails. An account it does not find is Read's to look up and report.
  virtual void ReadAhead(const std::vector<std::string>& accounts) { (void)accounts; }
};

}  // namespace contracts
