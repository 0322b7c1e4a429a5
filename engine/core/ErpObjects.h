#pragma once
// New objects of the ERP data component, created by ProgID as a client of the component would
// (so a test can put a double under the same ProgID).

#include <memory>

namespace contracts {
class CurrencyChecker;
class CustomerReader;
class ErpConnection;
class ErpStatement;
class SupplierReader;
class UnitChecker;
}  // namespace contracts

namespace OrvPriceListEx {

// Fail with error 429 naming the ProgID when the component is not registered, and with "Type
// mismatch" (13) when the object made under the ProgID is not of the expected kind.
std::shared_ptr<contracts::ErpStatement> NewErpStatement();
std::shared_ptr<contracts::ErpConnection> NewErpConnection();
std::shared_ptr<contracts::CustomerReader> NewCustomerReader();
std::shared_ptr<contracts::SupplierReader> NewSupplierReader();
std::shared_ptr<contracts::UnitChecker> NewUnitChecker();
std::shared_ptr<contracts::CurrencyChecker> NewCurrencyChecker();

// The connection kept in the slot, a new unopened one created and kept there when the slot is
// empty; passed through CheckConnection.
std::shared_ptr<contracts::ErpConnection> KeptErpConnection(std::shared_ptr<contracts::ErpConnection>& slot);

}  // namespace OrvPriceListEx
