/*
 * Keeps at most one open provider and passes statements and transactions on to it. Open closes
 * what was open, parses the string and picks the provider by its key; Backend is the gate that
 * turns use of a closed connection into an error. m_lTransactionLevel is 0 or 1 and belongs to the
 * current provider: it is raised only after the provider has begun, and cleared before a commit or
 * rollback is tried, so a failure leaves it at 0.
 */
#include "platform/ado/Connection.h"

#include <cctype>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ProviderModule.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/postgres/PostgresProvider.h"
#include "platform/ado/sqlite/SqliteProvider.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado {
Connection::Connection() = default;

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
    // A destructor never throws; the provider has already given up the transaction.
  }
}

// Since Close runs first, a string that cannot be parsed or opened leaves the connection closed.
// The members are assigned only after the provider has opened, so until then ConnectionString()
// still gives the previous masked string.
void Connection::Open(std::string_view connectionString, OpenMode mode) {
  Close();
  const ado::ConnectionString parsed = ado::ConnectionString::Parse(connectionString);
  const std::string provider = base::LowerCase(parsed.GetOr("Provider", ""));
  std::shared_ptr<detail::Provider> opened;
  if (provider == "sqlite") {
    // The mode matters to SQLite alone; the PostgreSQL branch does not pass it on.
    opened = detail::OpenSqlite(parsed, mode);
  } else if (provider == "postgresql" || provider == "postgres") {
    opened = detail::ProviderModule::Open(detail::kPostgresModule, detail::kPostgresEntry, parsed);
  } else {
    // The message ends up with callers, so it carries the masked string.
    throw com::Error(adErr::InvalidArgument, "Connection",
                     "Unknown provider \"" + parsed.GetOr("Provider", "") +
                         "\" in the connection string (Provider=SQLite or Provider=PostgreSQL): " + parsed.Masked());
  }
  m_provider = std::move(opened);
  m_sMaskedConnectionString = parsed.Masked();
  m_lTransactionLevel = 0;
}

void Connection::Close() {
  if (!m_provider) return;
  // Taken out of the member first: the connection already counts as closed while the rollback
  // runs, whatever its outcome. The local releases the provider on return.
  auto provider = std::move(m_provider);
  m_provider.reset();
  if (m_lTransactionLevel > 0) {
    m_lTransactionLevel = 0;
    try {
      provider->Rollback();
    } catch (...) {
      // Closing goes on: the database drops an unfinished transaction when the link ends.
    }
  }
}

int32_t Connection::State() const { return m_provider ? adStateOpen : adStateClosed; }
bool Connection::IsOpen() const { return static_cast<bool>(m_provider); }
std::string Connection::ConnectionString() const { return m_sMaskedConnectionString; }
std::string Connection::Provider() const { return m_provider ? m_provider->Name() : std::string(); }

// The reference is good only until Close or Open drops the provider, so callers should fetch it
// anew for each operation.
detail::Provider& Connection::Backend() {
  if (!m_provider) {
    throw com::Error(adErr::ConnectionNotOpen, "Connection",
                     "The connection is not open: it cannot be used for this operation");
  }
  return *m_provider;
}

std::shared_ptr<Recordset> Connection::Execute(std::string_view commandText, int64_t* recordsAffected) {
  // Compiled on each call and not kept here; a statement run many times is better held by a
  // Command.
  auto statement = Backend().Prepare(std::string(commandText));
  if (statement->PlaceholderCount() != 0) {
    throw com::Error(
        adErr::InvalidArgument, "Connection.Execute",
        "The statement has placeholders but no parameters; run it through a Command: " + std::string(commandText));
  }
  auto cursor = statement->Execute({});
  if (recordsAffected != nullptr) *recordsAffected = cursor->RowsAffected();
  auto recordset = std::make_shared<Recordset>();
  // Without columns nothing is attached, and the fresh recordset is returned closed.
  if (!cursor->ColumnNames().empty()) {
    // A connection not held by a shared_ptr (on the stack) gives its recordsets none.
    recordset->Attach(std::move(cursor), std::static_pointer_cast<Connection>(weak_from_this().lock()));
  }
  return recordset;
}

int32_t Connection::BeginTrans() { return Begin(false); }

int32_t Connection::BeginReadTrans() { return Begin(true); }

// If the provider fails to begin, the level stays 0: a RollbackTrans in the caller's error
// handling does nothing, and a new BeginTrans may be tried.
int32_t Connection::Begin(bool bReadOnly) {
  auto& backend = Backend();
  if (m_lTransactionLevel > 0) {
    detail::ThrowProviderError(backend.Name(), "BeginTrans: a transaction is already open on this connection");
  }
  if (bReadOnly) {
    backend.BeginRead();
  } else {
    backend.Begin();
  }
  m_lTransactionLevel = 1;
  return m_lTransactionLevel;
}

void Connection::CommitTrans() {
  auto& backend = Backend();
  if (m_lTransactionLevel == 0) detail::ThrowProviderError(backend.Name(), "CommitTrans: no transaction is open");
  // Cleared before the commit is tried. With a failing commit the level goes from 1 to 0, the
  // provider is rolled back here and the error goes on; the RollbackTrans of the caller's handler
  // then finds 0 and returns without a second rollback.
  m_lTransactionLevel = 0;
  try {
    backend.Commit();
  } catch (...) {
    // Nothing of a commit that failed is kept: what the database still holds open is undone,
    // so that the connection is ready for the next transaction.
    try {
      backend.Rollback();
    } catch (...) {
      // The commit's error is the one to report.
    }
    // The inner handler has ended by now, so this rethrows the commit's error even if the rollback
    // failed as well.
    throw;
  }
}

void Connection::RollbackTrans() {
  // Asked for before the level is looked at, so a closed connection fails here even with nothing
  // to roll back.
  auto& backend = Backend();
  // Rolling back when nothing is open (after a commit that failed and undid itself) leaves the
  // database as the caller wants it: no error that would hide the one being handled.
  if (m_lTransactionLevel == 0) return;
  m_lTransactionLevel = 0;
  // Unlike in Close, a failure here reaches the caller; the level is 0 by then.
  backend.Rollback();
}

// The count lives in the provider, so reopening starts from the new provider's own count.
int64_t Connection::StatementsCompiled() const { return m_provider ? m_provider->StatementsCompiled() : 0; }

const com::MemberTable& Connection::Members() const {
  static const auto table = com::DispatchTable<Connection>()
                                .Method("Open",
                                        [](Connection& c, com::Args a) {
                                          // Only the string is taken, so a call by name opens with
                                          // ExistingOnly and cannot ask for a missing SQLite file
                                          // to be created.
                                          c.Open(com::Arg(a, 0, "ConnectionString").ToString());
                                          return com::Variant();
                                        })
                                .Method("Close", &Connection::Close)
                                .Get("State", &Connection::State)
                                .Get("ConnectionString", &Connection::ConnectionString)
                                .Get("Provider", &Connection::Provider)
                                .Method("Execute",
                                        [](Connection& c, com::Args a) {
                                          int64_t affected = 0;
                                          auto rs = c.Execute(com::Arg(a, 0, "CommandText").ToString(), &affected);
                                          // The count is written back only if the caller passed a
                                          // second argument to receive it.
                                          if (a.size() > 1) a[1] = com::Variant(affected);
                                          return com::Variant(rs);
                                        })
                                .Method("BeginTrans", &Connection::BeginTrans)
                                .Method("CommitTrans", &Connection::CommitTrans)
                                .Method("RollbackTrans", &Connection::RollbackTrans);
  return table;
}

}  // namespace ado
