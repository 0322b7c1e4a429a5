#pragma once
// Checks a unit of measure code against the ERP's units.

#include <memory>
#include <string>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kUnitCheckerProgId = "OrvData.UnitChecker";

class UnitChecker : public com::Dispatch {
 public:
  virtual void SageConnection(std::shared_ptr<ErpConnection> connection) = 0;
  virtual void UnitCode(std::string code) = 0;
  virtual std::string UnitCode() const = 0;
  // Fails with erpErr::UnknownUnit naming a code that is not a unit.
  virtual void Check() = 0;
};

}  // namespace contracts
