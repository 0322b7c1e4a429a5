/*
 * Turns connection string text into an ordered list of keys and values, and back. Parse cuts the
 * text part by part and stores through Set, so a repeated key overwrites the earlier value.
 * Look-ups compare keys in lower case but keep them as written. Masked and Text write the same
 * list and differ only in how they treat keys that IsSecretKey picks out.
 */
#include "platform/ado/ConnectionString.h"

#include <cctype>

#include "platform/ado/AdoConstants.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado {
namespace {

[[noreturn]] void Bad(const std::string& what) {
  throw com::Error(adErr::InvalidArgument, "ConnectionString", "Invalid connection string: " + what);
}

// Quotes what Parse would otherwise cut or trim: a;b becomes "a;b", and a"b becomes "a""b". Outer
// blanks need quotes as well, because Parse trims an unquoted value.
std::string Quote(const std::string& value) {
  const bool needs = value.find_first_of(";'\"") != std::string::npos || value != base::Trim(value);
  if (!needs) return value;
  std::string out = "\"";
  for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

// Matches the words anywhere in the key, so harmless keys such as Compass are masked too.
bool IsSecretKey(std::string_view key) {
  // Broadly: a misspelt or unknown key that may hold a secret is masked too.
  const std::string lower = base::LowerCase(base::Trim(key));
  for (const char* word : {"pass", "pwd", "secret", "token", "accesskey", "access key", "sslkey"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

ConnectionString ConnectionString::Parse(std::string_view text) {
  ConnectionString result;
  size_t i = 0;
  const size_t n = text.size();
  bool afterSecret = false;  // the part before was a password: a part without "=" may be its tail
  while (i < n) {
    // The key runs to "=".
    const size_t eq = text.find('=', i);
    const size_t semi = text.find(';', i);
    // No "=" before the next ";" means a part without a value. In "A;B=1" the ";" is at 1 and the
    // "=" at 3, so "A" is refused. Blank parts, as from ";;" or a final ";", are skipped.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      const std::string part(base::Trim(text.substr(i, (semi == std::string_view::npos ? n : semi) - i)));
      // A blank part does not clear afterSecret, so in "Password=a;;b" the message still leaves
      // out "b".
      if (!part.empty() && afterSecret) {
        Bad("the part after the password has no \"=\" (quote a password that holds \";\")");
      }
      if (!part.empty()) Bad("the part \"" + part + "\" has no \"=\"");
      i = semi == std::string_view::npos ? n : semi + 1;
      continue;
    }
    const std::string key(base::Trim(text.substr(i, eq - i)));
    if (key.empty()) Bad("a value without a key");
    size_t j = eq + 1;
    while (j < n && text[j] == ' ') ++j;
    std::string value;
    if (j < n && (text[j] == '"' || text[j] == '\'')) {
      const char quote = text[j++];
      bool closed = false;
      while (j < n) {
        if (text[j] == quote) {
          // A doubled quote stands for one and the value goes on: 'it''s' gives it's. A single one
          // ends the value.
          if (j + 1 < n && text[j + 1] == quote) {
            value += quote;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += text[j++];
      }
      if (!closed) Bad("the value of " + key + " has no closing quote");
      while (j < n && text[j] == ' ') ++j;
      if (j < n && text[j] != ';') Bad("text after the quoted value of " + key);
      i = j < n ? j + 1 : n;
    } else {
      // Only the first "=" divides the part, so Key=a=b gives the value a=b.
      const size_t end = text.find(';', j);
      value = base::Trim(text.substr(j, (end == std::string_view::npos ? n : end) - j));
      i = end == std::string_view::npos ? n : end + 1;
    }
    result.Set(key, value);
    afterSecret = IsSecretKey(key);
  }
  return result;
}

// A key present with an empty value gives an empty string, not nothing; GetOr then returns that,
// not its default.
std::optional<std::string> ConnectionString::Get(std::string_view key) const {
  const std::string lower = base::LowerCase(key);
  for (const auto& [k, v] : m_aParts) {
    if (base::LowerCase(k) == lower) return v;
  }
  return std::nullopt;
}

std::string ConnectionString::GetOr(std::string_view key, std::string_view byDefault) const {
  auto value = Get(key);
  return value ? *value : std::string(byDefault);
}

// The first spelling and place are kept: "Port=1;port=2" leaves one entry, Port with 2.
void ConnectionString::Set(std::string_view key, std::string_view value) {
  const std::string lower = base::LowerCase(key);
  for (auto& [k, v] : m_aParts) {
    if (base::LowerCase(k) == lower) {
      v = std::string(value);
      return;
    }
  }
  m_aParts.emplace_back(std::string(key), std::string(value));
}

std::string ConnectionString::Masked() const {
  std::string out;
  for (const auto& [k, v] : m_aParts) {
    if (!out.empty()) out += ';';
    // The mask has a fixed length, so it does not tell how long the secret is.
    out += k + "=" + (IsSecretKey(k) ? std::string("********") : Quote(v));
  }
  return out;
}

std::string ConnectionString::Text() const {
  std::string out;
  for (const auto& [k, v] : m_aParts) {
    if (!out.empty()) out += ';';
    out += k + "=" + Quote(v);
  }
  return out;
}

}  // namespace ado
