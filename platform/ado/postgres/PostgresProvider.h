#pragma once
// The PostgreSQL provider (internal to platform/ado), on libpq: statements prepared on the
// server, values sent as text with their types left to the server where a column gives them.
// It is a module of its own (kPostgresModule), loaded by the first PostgreSQL connection.

#include <memory>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"

namespace ado::detail {

// Connects with Host, Port, Database, User ID, Password (and Application Name, Connect
// Timeout); another key is an error naming it.
std::shared_ptr<Provider> OpenPostgres(const ConnectionString& connectionString);

inline constexpr const char* kPostgresModule = "libpricesheet_ado_postgres.so";
inline constexpr const char* kPostgresEntry = "pricesheet_ado_open_postgres";

}  // namespace ado::detail

// The module's entry point, found by name when the first PostgreSQL connection is opened.
extern "C" void pricesheet_ado_open_postgres(const ado::ConnectionString& connectionString,
                                             std::shared_ptr<ado::detail::Provider>& provider);
