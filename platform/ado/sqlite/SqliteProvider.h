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
// mode is CreateIfMissing.
std::shared_ptr<Provider> OpenSqlite(const ConnectionString& connectionString, OpenMode mode);

}  // namespace ado::detail
