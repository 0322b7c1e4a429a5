#pragma once
// Checks a code against a code table of the ERP; the price-list header uses it for currencies.

#include <memory>
#include <string>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace contracts {

inline constexpr const char* kCurrencyCheckerProgId = "OrvData.CurrencyChecker";

class CurrencyChecker : public com::Dispatch {
 public:
  virtual void SageConnection(std::shared_ptr<ErpConnection> connection) = 0;
  // True: a code that is not found is an error. False: it gives false.
  virtual void MustExist(bool mustExist) = 0;
  virtual bool MustExist() const = 0;
  // Looks code up in column codeColumn of table (both plain identifiers, else erpErr::BadSetting).
  // acceptedCode, when not empty, is accepted without a look-up. Returns whether the code was
  // found (or accepted) and keeps the nameColumn value (when one is named) as Name. A code not
  // found fails, when MustExist, with erpErr::UnknownCurrency and caption + " " + code +
  // " not found" ("Currency code XXX not found").
  virtual bool CheckCode(const std::string& table, const std::string& codeColumn, const std::string& code,
                         const std::string& nameColumn, const std::string& acceptedCode,
                         const std::string& caption) = 0;
  virtual std::string Name() const = 0;
};

}  // namespace contracts
