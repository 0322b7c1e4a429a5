/*
 * Numbers the providers, raises their errors in one form and writes dates as text for them.
 */
#include "platform/ado/Provider.h"

#include "platform/ado/AdoConstants.h"
#include "platform/base/Calendar.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado::detail {
namespace {
uint64_t g_nextProviderId = 1;  // single-threaded by design
}

Provider::Provider() : m_id(g_nextProviderId++) {}

void ThrowProviderError(const std::string& provider, const std::string& message, const std::string& sql) {
  // Trailing line ends are cut so that the statement follows on the same line.
  std::string description = provider + ": " + std::string(base::TrimRight(message, " \n"));
  if (!sql.empty()) description += " (statement: " + sql + ")";
  throw com::Error(adErr::ProviderFailed, provider, description);
}

std::string IsoDateText(const com::Date& date) {
  const int32_t seconds = date.SecondsOfDay();
  // Midnight counts as no time: 0 seconds gives the date alone, 3600 adds " 01:00:00".
  return seconds == 0 ? base::IsoDateText(date.Ymd()) : base::IsoDateTimeText(date.Ymd(), seconds, ' ');
}

}  // namespace ado::detail
