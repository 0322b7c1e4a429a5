#pragma once
// An ADO-style connection string: "Key=Value;Key=Value", keys without regard to case, a value
// that holds ";" or starts with a quote written in double or single quotes (a doubled quote
// inside stands for one).
//
//   Provider=SQLite;Data Source=erp.db            (":memory:" for a private in-memory database)
//   Provider=PostgreSQL;Host=/run/pg;Port=5432;Database=erp;User ID=me;Password=...

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ado {

class ConnectionString {
 public:
  // Parses the text; fails with adErr::InvalidArgument (3001) for a part without "=" or an
  // unterminated quote, naming the part but never a password.
  static ConnectionString Parse(std::string_view text);

  // The value of a key in any case, or nothing.
  std::optional<std::string> Get(std::string_view key) const;
  // The value, or the default when the key is absent.
  std::string GetOr(std::string_view key, std::string_view byDefault) const;
  void Set(std::string_view key, std::string_view value);

  // The string again, with the value of every secret key replaced by "********": the only form
  // that may be printed, logged or put into an error.
  std::string Masked() const;
  // The full string, password included; for storing in the owner-only settings file.
  std::string Text() const;

  const std::vector<std::pair<std::string, std::string>>& Parts() const { return m_aParts; }

 private:
  std::vector<std::pair<std::string, std::string>> m_aParts;  // keys as written, in order
};

// Whether a key names a secret: Password, Pwd, and any key that holds "pass", "pwd", "secret",
// "token" or "access key" (so that a misspelt Passwd is masked as well).
bool IsSecretKey(std::string_view key);

}  // namespace ado
