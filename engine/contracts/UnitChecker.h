#pragma once
// Checks a unit of measure code against the ERP's units.

#include <memory>
#include <string>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kUnitCheckerProgId = "OrvData.UnitChecker";

class UnitChecker : public com::Dispatch {
 public:
  virtual void SageConnection(std::shared_ptr<ErpConnection> connection) = 0;
  // The connection given last (empty before one is given): a caller that checks row after row
  // hands its connection on only when it is not this one.
  virtual const std::shared_ptr<ErpConnection>& SageConnection() const = 0;
  virtual void UnitCode(std::string code) = 0;
  virtual std::string UnitCode() const = 0;
  // Fails with erpErr::UnknownUnit naming a code that is not a unit.
  virtual void Check() = 0;
  // Reads many codes ahead into the connection's look-ups, so that Check answers them without a
  // query each; never fails. A code it does not find is Check's to look up and report.
  virtual void ReadAhead(const std::vector<std::string>& codes) { (void)codes; }
};

}  // namespace contracts
