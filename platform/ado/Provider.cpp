#include "platform/ado/Provider.h"

#include "platform/ado/AdoConstants.h"
#include "platform/com/Error.h"

namespace ado::detail {
namespace {
uint64_t g_nextProviderId = 1;  // single-threaded by design
}

Provider::Provider() : m_id(g_nextProviderId++) {}

void ThrowProviderError(const std::string& provider, const std::string& message, const std::string& sql) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::string description = provider + ": " + text;
  if (!sql.empty()) description += " (statement: " + sql + ")";
  throw com::Error(adErr::ProviderFailed, provider, description);
}

std::string IsoDateText(const com::Date& date) {
  // Written by hand: this runs for every date parameter of every execution.
  const com::YearMonthDay ymd = date.Ymd();
  const int32_t seconds = date.SecondsOfDay();
  char buffer[20];
  auto put = [&buffer](int at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      buffer[at + i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, ymd.year, 4);
  buffer[4] = '-';
  put(5, ymd.month, 2);
  buffer[7] = '-';
  put(8, ymd.day, 2);
  if (seconds == 0) return std::string(buffer, 10);
  buffer[10] = ' ';
  put(11, seconds / 3600, 2);
  buffer[13] = ':';
  put(14, seconds / 60 % 60, 2);
  buffer[16] = ':';
  put(17, seconds % 60, 2);
  return std::string(buffer, 19);
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace ado::detail
