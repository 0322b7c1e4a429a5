#pragma once
// The PostgreSQL provider (internal to platform/ado), on libpq: statements prepared on the
// server, values sent as text with their types left to the server where a column gives them.

#include <memory>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"

namespace ado::detail {

// Connects with Host, Port, Database, User ID, Password (and Application Name, Connect
// Timeout); another key is an error naming it.
std::shared_ptr<Provider> OpenPostgres(const ConnectionString& connectionString);

}  // namespace ado::detail
