#pragma once
// A provider built as a module of its own and loaded on its first connection (internal to
// platform/ado). The PostgreSQL client library and what it pulls in (TLS, Kerberos, LDAP) take
// about 6 MB of memory once loaded; a program that only opens SQLite companies never loads them.

#include <memory>
#include <string>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"

namespace ado::detail {

class ProviderModule {
 public:
  // The signature of a module's entry point: opens a connection into `provider`.
  using OpenFunction = void (*)(const ConnectionString& connectionString, std::shared_ptr<Provider>& provider);

  // Opens a connection through the module `file`, found beside this library, by its entry point
  // `entry`. Fails with adErr::ProviderNotFound naming the module's path and why it cannot be
  // loaded (missing, or without the entry point).
  static std::shared_ptr<Provider> Open(const std::string& file, const char* entry,
                                        const ConnectionString& connectionString);
};

}  // namespace ado::detail
