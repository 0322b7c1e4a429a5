// The classes of this library by ProgID: its registration entry point and one factory each.

#include "components/orvdata/CurrencyChecker.h"
#include "components/orvdata/CustomerReader.h"
#include "components/orvdata/ErpAdministration.h"
#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpConnectionProvider.h"
#include "components/orvdata/ErpStatement.h"
#include "components/orvdata/SupplierReader.h"
#include "components/orvdata/UnitChecker.h"
#include "engine/contracts/CurrencyChecker.h"
#include "engine/contracts/CustomerReader.h"
#include "engine/contracts/ErpConnectionProvider.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/contracts/SupplierReader.h"
#include "engine/contracts/UnitChecker.h"
#include "platform/com/ClassRegistry.h"

// Makes a new object on every call and hands it over through out, so the caller shares in its
// ownership. The function's name is repeated as text in PriceSheetRegisterServer, and the compiler
// does not compare the two, so a rename has to be made in both places.
COM_EXPORT void OrvData_ErpConnectionProvider_Create(com::ObjectRef* out) {
  *out = std::make_shared<orvdata::ErpConnectionProvider>();
}
// Two calls give two separate connection objects, so callers who want to share one must pass it on
// themselves.
COM_EXPORT void OrvData_ErpConnection_Create(com::ObjectRef* out) { *out = std::make_shared<orvdata::ErpConnection>(); }
COM_EXPORT void OrvData_ErpStatement_Create(com::ObjectRef* out) { *out = std::make_shared<orvdata::ErpStatement>(); }
COM_EXPORT void OrvData_CustomerReader_Create(com::ObjectRef* out) {
  *out = std::make_shared<orvdata::CustomerReader>();
}
// The new reader has a null connection and an empty account; the caller sets both before Read.
COM_EXPORT void OrvData_SupplierReader_Create(com::ObjectRef* out) {
  *out = std::make_shared<orvdata::SupplierReader>();
}
// As with the supplier reader, the connection and the unit code are set on the object after its
// creation.
COM_EXPORT void OrvData_UnitChecker_Create(com::ObjectRef* out) { *out = std::make_shared<orvdata::UnitChecker>(); }
COM_EXPORT void OrvData_CurrencyChecker_Create(com::ObjectRef* out) {
  *out = std::make_shared<orvdata::CurrencyChecker>();
}

COM_EXPORT void OrvData_ErpAdministration_Create(com::ObjectRef* out) {
  *out = std::make_shared<orvdata::ErpAdministration>();
}

// Ties each ProgID to this library's path and to the name of the factory that makes the class; no
// object is created here. A new class needs both an exported factory above and a Register line
// here, since a factory without one cannot be found by ProgID.
COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  using com::ClassRegistry;
  ClassRegistry::Register(contracts::kErpConnectionProviderProgId, libraryPath, "OrvData_ErpConnectionProvider_Create");
  ClassRegistry::Register(contracts::kErpConnectionProgId, libraryPath, "OrvData_ErpConnection_Create");
  ClassRegistry::Register(contracts::kErpStatementProgId, libraryPath, "OrvData_ErpStatement_Create");
  ClassRegistry::Register(contracts::kCustomerReaderProgId, libraryPath, "OrvData_CustomerReader_Create");
  ClassRegistry::Register(contracts::kSupplierReaderProgId, libraryPath, "OrvData_SupplierReader_Create");
  ClassRegistry::Register(contracts::kUnitCheckerProgId, libraryPath, "OrvData_UnitChecker_Create");
  ClassRegistry::Register(contracts::kCurrencyCheckerProgId, libraryPath, "OrvData_CurrencyChecker_Create");
  ClassRegistry::Register(contracts::kErpAdministrationProgId, libraryPath, "OrvData_ErpAdministration_Create");
}
