/*
 * Makes the ERP component's objects through com::CreateObjectAs, pairing each contract interface
 * with the ProgID that its own header declares and with a noun for the kind expected. The makers
 * keep no state, so each call asks for another object. KeptErpConnection alone remembers one, in a
 * slot that its caller owns.
 */
#include "engine/core/ErpObjects.h"

#include <string>

#include "engine/contracts/CurrencyChecker.h"
#include "engine/contracts/CustomerReader.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/contracts/SupplierReader.h"
#include "engine/contracts/UnitChecker.h"
#include "engine/core/GeneralData.h"
#include "platform/com/ClassRegistry.h"

namespace OrvPriceListEx {

std::shared_ptr<contracts::ErpStatement> NewErpStatement() {
  return com::CreateObjectAs<contracts::ErpStatement>(contracts::kErpStatementProgId, "a statement");
}

std::shared_ptr<contracts::ErpConnection> NewErpConnection() {
  return com::CreateObjectAs<contracts::ErpConnection>(contracts::kErpConnectionProgId, "an ERP connection");
}

std::shared_ptr<contracts::CustomerReader> NewCustomerReader() {
  return com::CreateObjectAs<contracts::CustomerReader>(contracts::kCustomerReaderProgId, "a customer reader");
}

std::shared_ptr<contracts::SupplierReader> NewSupplierReader() {
  return com::CreateObjectAs<contracts::SupplierReader>(contracts::kSupplierReaderProgId, "a supplier reader");
}

std::shared_ptr<contracts::UnitChecker> NewUnitChecker() {
  return com::CreateObjectAs<contracts::UnitChecker>(contracts::kUnitCheckerProgId, "a unit checker");
}

std::shared_ptr<contracts::CurrencyChecker> NewCurrencyChecker() {
  return com::CreateObjectAs<contracts::CurrencyChecker>(contracts::kCurrencyCheckerProgId, "a currency checker");
}

std::shared_ptr<contracts::ErpConnection> KeptErpConnection(std::shared_ptr<contracts::ErpConnection>& slot) {
  // The new connection goes into the caller's slot before it is returned, so later calls with that
  // slot share it and keep whatever was set on it.
  if (!slot) slot = NewErpConnection();
  return CheckConnection(slot);
}

}  // namespace OrvPriceListEx
