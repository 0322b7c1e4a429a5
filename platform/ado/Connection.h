#pragma once
// A connection to a database through one of two providers, chosen by the connection string's
// Provider key: SQLite (Data Source = a file, or ":memory:") and PostgreSQL (Host, Port,
// Database, User ID, Password). Statements are written in the dialect the engine emits for SQL
// Server ("?" placeholders, "+" joining texts); each provider translates what it must.
//
// A password given in the connection string never appears in an error or in ConnectionString().
// A transaction still open when the connection closes or is destroyed is rolled back quietly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace ado {

namespace detail {
class Provider;
}
class Recordset;

// Whether opening may create what is missing: only the schema creation asks for a new file.
enum class OpenMode { ExistingOnly, CreateIfMissing };

class Connection : public com::Dispatch {
 public:
  Connection();
  ~Connection() override;
  std::string_view TypeName() const override { return "Connection"; }

  // Opens the database. Fails with adErr::InvalidArgument (3001) for a string without a known
  // Provider (or without Data Source for SQLite), and with adErr::ProviderFailed carrying the
  // provider's message when the database cannot be opened; for SQLite a file that does not exist
  // is such an error unless mode is CreateIfMissing. An open connection is closed first.
  void Open(std::string_view connectionString, OpenMode mode = OpenMode::ExistingOnly);
  // Rolls back an open transaction and closes; nothing happens when already closed.
  void Close();
  int32_t State() const;  // adStateOpen or adStateClosed
  bool IsOpen() const;

  // The connection string as given, the password masked.
  std::string ConnectionString() const;
  // "SQLite" or "PostgreSQL"; empty while closed.
  std::string Provider() const;

  // Runs one statement without parameters. A statement that gives rows returns an open
  // recordset on them; any other returns a closed recordset, and recordsAffected (when given)
  // receives the number of rows it changed. Provider errors fail with adErr::ProviderFailed.
  std::shared_ptr<Recordset> Execute(std::string_view commandText, int64_t* recordsAffected = nullptr);

  // Transactions: one level. BeginTrans returns 1; a second BeginTrans, or a commit without
  // one, fails with adErr::ProviderFailed naming the call. A commit that fails rolls back what
  // is left and ends the transaction; a rollback without a transaction does nothing.
  int32_t BeginTrans();
  // A transaction for reading only, ended by RollbackTrans: every read in it sees one state
  // of the database, and it keeps no other writer from starting.
  int32_t BeginReadTrans();
  void CommitTrans();
  void RollbackTrans();
  int32_t TransactionLevel() const { return m_lTransactionLevel; }

  // How many statements were compiled on this connection since it opened (a prepared Command is
  // compiled once, however often it runs).
  int64_t StatementsCompiled() const;

  // The open provider; fails with adErr::ConnectionNotOpen (3709) while closed.
  detail::Provider& Backend();

 protected:
  const com::MemberTable& Members() const override;

 private:
  int32_t Begin(bool bReadOnly);

  std::shared_ptr<detail::Provider> m_provider;
  std::string m_sMaskedConnectionString;
  int32_t m_lTransactionLevel = 0;
};

}  // namespace ado
