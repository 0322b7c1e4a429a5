#pragma once
// Error numbers that the ERP data component raises, so that callers and tests can tell them
// apart. Each description names the rejected value (account, code, key setting).

#include <cstdint>

#include "platform/com/Error.h"

namespace contracts {

namespace erpErr {
inline constexpr int32_t UnknownCustomer = com::vbObjectError + 8001;  // "Customer account C9 not found"
inline constexpr int32_t UnknownSupplier = com::vbObjectError + 8002;  // "Supplier account S9 not found"
inline constexpr int32_t UnknownUnit = com::vbObjectError + 8003;      // "Unit code BOXX not found"
inline constexpr int32_t UnknownCurrency = com::vbObjectError + 8004;  // "Currency code XXX not found"
inline constexpr int32_t AccessRefused = com::vbObjectError + 8010;    // wrong or missing access key
inline constexpr int32_t NoCompany = com::vbObjectError + 8011;        // no company database configured
inline constexpr int32_t NotConnected = com::vbObjectError + 8012;     // connection used before Connect
inline constexpr int32_t BadSetting = com::vbObjectError + 8013;       // a company setting that cannot be used
}  // namespace erpErr

}  // namespace contracts
