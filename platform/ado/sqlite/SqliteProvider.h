#pragma once
// The SQLite provider (internal to platform/ado). Dates are stored as ISO text
// ("yyyy-mm-dd", with " hh:mm:ss" when there is a time) and read back as dates from columns
// declared DATE, DATETIME or TIMESTAMP.

#include <memory>

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"

namespace ado::detail {

// Opens "Data Source" (a file, or ":memory:"); a file that does not exist is an error unless
// mode is CreateIfMissing, and a folder always is. "Busy Timeout" (whole seconds, 5 unless
// given) bounds how long a statement waits for another connection's lock.
std::shared_ptr<Provider> OpenSqlite(const ConnectionString& connectionString, OpenMode mode);
// The flags the provider opens a database with (sqlite3_open_v2), for tools that must open one
// the same way.
int SqliteOpenFlags(bool create);

}  // namespace ado::detail
