/*
 * Exercises a connection from opening to closing: statements, transactions, errors and timeouts.
 * The ConnectionTest cases run for each provider and branch on GetParam() where PostgreSQL and
 * SQLite behave differently. The plain tests after them open their own connections, mostly to
 * check how Open fails and what its message says. Several tests use a second connection, because
 * only that shows what was really committed or who holds a lock. The tests against a PostgreSQL
 * server take its address from an environment variable.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using testsupport::ProviderTest;

// A count gives exactly one row even for an empty table, so Eof needs no check. The table name
// goes into the SQL as it is and must be a plain identifier.
int32_t CountRows(ado::Connection& c, const std::string& table) {
  auto rs = c.Execute("select count(*) from " + table);
  return rs->Fields(0).Value().ToLong();
}

class ConnectionTest : public ProviderTest {};

TEST_P(ConnectionTest, ExecuteReportsRowsAffectedAndGivesRowsOfAQuery) {
  auto c = Db().Open();
  c->Execute("create table t (code varchar(8), qty integer)");
  // Starts at a value that no row count can have, so the check below proves that Execute wrote to
  // it.
  int64_t affected = -1;
  c->Execute("insert into t values ('A', 1)", &affected);
  EXPECT_EQ(affected, 1);
  c->Execute("insert into t values ('B', 2)");
  c->Execute("update t set qty = qty + 10", &affected);
  // Both rows are changed, A to 11 and B to 12. The variable still held 1 from the insert, so a
  // stale count would be noticed.
  EXPECT_EQ(affected, 2);
  auto rs = c->Execute("select code, qty from t order by code");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields("code").Value(), com::Variant("A"));
  EXPECT_EQ(rs->Fields("qty").Value(), com::Variant(int32_t{11}));
  // A statement that gives no rows returns a closed recordset.
  EXPECT_EQ(c->Execute("delete from t where code = 'Z'")->State(), ado::adStateClosed);
}

TEST_P(ConnectionTest, RollbackLeavesTheTableAsItWasAndCommitKeepsTheChange) {
  auto c = Db().Open();
  c->Execute("create table t (code varchar(8))");
  c->Execute("insert into t values ('kept')");

  // The returned number is the transaction level, 1 for the outermost.
  EXPECT_EQ(c->BeginTrans(), 1);
  c->Execute("insert into t values ('gone')");
  // Undoing must work both ways: the added row has to vanish and the deleted one has to return.
  c->Execute("delete from t where code = 'kept'");
  c->RollbackTrans();
  auto rs = c->Execute("select code from t");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value().ToString(), "kept");
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());

  c->BeginTrans();
  c->Execute("insert into t values ('new')");
  c->CommitTrans();
  // The two rows are "kept", restored by the rollback, and "new", committed just now.
  EXPECT_EQ(CountRows(*c, "t"), 2);
  // The change is seen from another connection too.
  EXPECT_EQ(CountRows(*Db().Open(), "t"), 2);
}

TEST_P(ConnectionTest, TransactionCallsOutOfOrder) {
  auto c = Db().Open();
  EXPECT_COM_ERROR_HAS(c->CommitTrans(), ado::adErr::ProviderFailed, "no transaction is open");
  EXPECT_NO_THROW(c->RollbackTrans());  // nothing to undo
  c->BeginTrans();
  // Transactions do not nest. The refused call leaves the first transaction open, so a single
  // rollback brings the level back to 0.
  EXPECT_COM_ERROR_HAS(c->BeginTrans(), ado::adErr::ProviderFailed, "already open");
  c->RollbackTrans();
  EXPECT_EQ(c->TransactionLevel(), 0);
}

TEST_P(ConnectionTest, ACommitAfterAFailedStatementIsNeverReportedAsSuccess) {
  auto c = Db().Open();
  c->Execute("create table t (code varchar(8) primary key)");
  c->BeginTrans();
  c->Execute("insert into t values ('a')");
  EXPECT_COM_ERROR_HAS(c->Execute("insert into t values ('a')"), ado::adErr::ProviderFailed, "");
  if (GetParam() == testsupport::kPostgres) {
    // The server has dropped the whole transaction: the commit must say so.
    EXPECT_COM_ERROR_HAS(c->CommitTrans(), ado::adErr::ProviderFailed, "rolled back");
    // The failed commit has ended the transaction all the same; otherwise the next BeginTrans
    // would be refused.
    EXPECT_EQ(c->TransactionLevel(), 0);
    EXPECT_NO_THROW(c->RollbackTrans());  // what a caller's error handler does next
    EXPECT_EQ(CountRows(*c, "t"), 0);
  } else {
    // SQLite undoes the failed statement alone; the transaction goes on.
    c->CommitTrans();
    // The first insert survives and the duplicate does not, which leaves one row.
    EXPECT_EQ(CountRows(*c, "t"), 1);
  }
  EXPECT_EQ(c->TransactionLevel(), 0);
  c->BeginTrans();  // the connection is ready for the next one
  c->RollbackTrans();
}

// A commit that loses its connection cannot know what the server did: it says so rather than
// passing for a commit that failed (or for one that was made).
TEST_P(ConnectionTest, ACommitWhoseConnectionIsLostSaysItsOutcomeIsNotKnown) {
  if (GetParam() != testsupport::kPostgres) GTEST_SKIP() << "a file database has no connection to lose";
  auto c = Db().Open();
  c->Execute("create table t (code varchar(8))");
  // The number of the server process behind this connection, needed to end it from another one.
  const int32_t pid = c->Execute("select pg_backend_pid()")->Fields(0).Value().ToLong();
  c->BeginTrans();
  c->Execute("insert into t values ('a')");
  // The connection under test is not told that its process was ended. It finds out at its next
  // call, which is the commit.
  Db().Open()->Execute("select pg_terminate_backend(" + std::to_string(pid) + ")");
  EXPECT_COM_ERROR_HAS(c->CommitTrans(), ado::adErr::ProviderFailed, std::string(ado::kCommitOutcomeUnknown));
}

// A transaction for reading only keeps no other writer from starting, and writes nothing.
TEST_P(ConnectionTest, AReadTransactionLetsAnotherConnectionWrite) {
  auto reader = Db().Open();
  reader->Execute("create table t (code varchar(8))");
  reader->BeginReadTrans();
  // Reads inside the transaction first, so that the writer meets one that is in use and not merely
  // opened.
  EXPECT_EQ(CountRows(*reader, "t"), 0);
  auto cs = ado::ConnectionString::Parse(Db().ConnectionString());
  // Shortens the wait for a lock, so that a writer that is blocked after all fails after a second.
  if (GetParam() == testsupport::kSqlite) cs.Set("Busy Timeout", "1");
  ado::Connection writer;
  writer.Open(cs.Text());
  EXPECT_NO_THROW(writer.BeginTrans());
  writer.Execute("insert into t values ('a')");
  // The writer undoes its insert, so the test covers starting and writing beside a reader, not
  // committing.
  writer.RollbackTrans();
  reader->RollbackTrans();
  EXPECT_EQ(reader->TransactionLevel(), 0);
}

TEST_P(ConnectionTest, OneStatementAtATime) {
  auto c = Db().Open();
  c->Execute("create table t (code varchar(8))");
  EXPECT_COM_ERROR_HAS(c->Execute("insert into t values ('a'); drop table t"), ado::adErr::ProviderFailed, "");
  // The whole text must be refused before its first part runs: no row was inserted, and the table
  // is still there to be counted.
  EXPECT_EQ(CountRows(*c, "t"), 0);
}

TEST_P(ConnectionTest, ATransactionLeftOpenIsRolledBackWhenTheConnectionGoes) {
  {
    // Leaving the block lets the connection go with neither a rollback nor a Close, which is the
    // case under test.
    auto c = Db().Open();
    c->Execute("create table t (code varchar(8))");
    c->BeginTrans();
    c->Execute("insert into t values ('x')");
  }
  // The table was created before the transaction began, so it remains and only the row is gone.
  EXPECT_EQ(CountRows(*Db().Open(), "t"), 0);
}

TEST_P(ConnectionTest, ProviderErrorsCarryTheProviderMessageAndTheStatement) {
  auto c = Db().Open();
  try {
    c->Execute("select * from no_such_table");
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::ProviderFailed);
    EXPECT_NE(e.Description().find("no_such_table"), std::string::npos) << e.Description();
    // The message also has to name the provider, which is the value this test is run with.
    EXPECT_NE(e.Description().find(GetParam()), std::string::npos) << e.Description();
  }
}

TEST_P(ConnectionTest, AClosedConnectionCannotBeUsed) {
  auto c = Db().Open();
  EXPECT_EQ(c->Provider(), GetParam());
  c->Close();
  EXPECT_EQ(c->State(), ado::adStateClosed);
  EXPECT_COM_ERROR_HAS(c->Execute("select 1"), ado::adErr::ConnectionNotOpen, "not open");
}

INSTANTIATE_FOR_PROVIDERS(ConnectionTest);

TEST(ConnectionOpen, AMissingSqliteFileIsAnErrorAndIsNotCreated) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "missing.db";
  ado::Connection c;
  // Without an open mode only an existing file is accepted, so a mistyped path cannot leave an
  // empty database behind.
  EXPECT_COM_ERROR_HAS(c.Open("Provider=SQLite;Data Source=" + file.string()), ado::adErr::ProviderFailed,
                       "does not exist");
  EXPECT_FALSE(std::filesystem::exists(file));
  // The same object is used again: a failed Open must not prevent a later one.
  c.Open("Provider=SQLite;Data Source=" + file.string(), ado::OpenMode::CreateIfMissing);
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(ConnectionOpen, AFileThatIsNoDatabaseFailsAtOpen) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "text.db";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("this is not a database file, only some text that is long enough to have a header\n", f);
  std::fclose(f);
  ado::Connection c;
  // SQLite itself does not read a file until the first statement, so Open has to touch the content
  // for the error to appear here.
  EXPECT_COM_ERROR_HAS(c.Open("Provider=SQLite;Data Source=" + file.string()), ado::adErr::ProviderFailed, "text.db");
  EXPECT_FALSE(c.IsOpen());
}

TEST(ConnectionOpen, MemoryDatabasesNeedNoFile) {
  ado::Connection c;
  // The name is not a path, so the check for an existing file must let it through.
  c.Open("Provider=SQLite;Data Source=:memory:");
  EXPECT_EQ(c.Execute("select 1 + 1")->Fields(0).Value(), com::Variant(int32_t{2}));
}

TEST(ConnectionOpen, BadConnectionStringsAreRefusedWithoutShowingThePassword) {
  struct Case {
    const char* text;
    const char* part;
  };
  // A missing provider is reported like an unknown one. A misspelt key such as "Passwd" is named
  // in the message, but its value is not, since it may well be a password.
  const Case cases[] = {
      {"Provider=Jet;Data Source=x.mdb;Password=hunter2", "Unknown provider"},
      {"Data Source=x.db", "Unknown provider"},
      {"Provider=SQLite", "Data Source"},
      {"Provider=PostgreSQL;Colour=blue;Password=hunter2", "Colour"},
      {"Provider=PostgreSQL;Passwd=hunter2;Host=h", "does not know the key \"Passwd\""},
      {"Provider=PostgreSQL;Host=h;Statement Timeout=soon", "Statement Timeout must be a whole number"},
      {"Provider=SQLite;Data Source", "has no \"=\""},
  };
  for (const Case& c : cases) {
    ado::Connection connection;
    try {
      connection.Open(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), ado::adErr::InvalidArgument) << c.text;
      EXPECT_NE(e.Description().find(c.part), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("hunter2"), std::string::npos) << e.Description();
    }
  }
}

TEST(ConnectionOpen, AFailedPostgresLoginNamesNoPassword) {
  const char* pg = std::getenv("PRICESHEET_TEST_PG");
  if (pg == nullptr || *pg == '\0') {
    const char* ci = std::getenv("CI");
    // On the build server a missing database setting is a failure, because a skip there would go
    // unnoticed. Elsewhere the test is skipped.
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "PRICESHEET_TEST_PG is not set";
    GTEST_SKIP() << "PRICESHEET_TEST_PG is not set (source <(scripts/postgres start))";
  }
  auto cs = ado::ConnectionString::Parse(pg);
  // Keeps the server and user of the test database and replaces only what the message is checked
  // for: the database name must appear and the password must not.
  cs.Set("Database", "no_such_database_here");
  cs.Set("Password", "s3cret-pw");
  ado::Connection c;
  try {
    c.Open(cs.Text());
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::ProviderFailed);
    EXPECT_NE(e.Description().find("no_such_database_here"), std::string::npos) << e.Description();
    EXPECT_EQ(e.Description().find("s3cret-pw"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(c.ConnectionString(), "");
}

TEST(SqliteErrors, CarryTheExtendedResultCode) {
  testsupport::TempDir dir;
  ado::Connection c;
  c.Open("Provider=SQLite;Data Source=" + (dir.Path() / "codes.db").string(), ado::OpenMode::CreateIfMissing);
  c.Execute("create table t (code varchar(8) primary key, qty integer not null)");
  c.Execute("insert into t values ('A', 1)");
  struct Case {
    const char* sql;
    const char* code;
  };
  // An extended code holds the basic one in its low byte. 1555 is 6 * 256 + 19 and 1299 is 5 * 256
  // + 19, where 19 is the general constraint error; the basic code alone could not tell the two
  // apart.
  const Case cases[] = {
      {"select * from no_such_table", "[SQLite result code 1]"},           // SQLITE_ERROR
      {"insert into t values ('A', 2)", "[SQLite result code 1555]"},      // SQLITE_CONSTRAINT_PRIMARYKEY
      {"insert into t (code) values ('B')", "[SQLite result code 1299]"},  // SQLITE_CONSTRAINT_NOTNULL
  };
  for (const Case& k : cases) {
    EXPECT_COM_ERROR_HAS(c.Execute(k.sql), ado::adErr::ProviderFailed, k.code);
  }
}

TEST(SqliteErrors, ALockedDatabaseWaitsTheBusyTimeoutAndThenSaysSo) {
  testsupport::TempDir dir;
  const std::string file = (dir.Path() / "locked.db").string();
  ado::Connection holder;
  holder.Open("Provider=SQLite;Data Source=" + file, ado::OpenMode::CreateIfMissing);
  holder.Execute("create table t (code varchar(8))");
  holder.BeginTrans();
  // The insert takes the write lock, and the open transaction holds it until the rollback below.
  holder.Execute("insert into t values ('held')");
  ado::Connection waiter;
  waiter.Open("Provider=SQLite;Data Source=" + file + ";Busy Timeout=1");
  EXPECT_COM_ERROR_HAS(waiter.Execute("insert into t values ('late')"), ado::adErr::ProviderFailed,
                       "is locked by another connection; gave up after waiting 1 second (Busy Timeout)");
  holder.RollbackTrans();
  // With the lock gone the same connection can write, so giving up has not harmed it.
  waiter.Execute("insert into t values ('now')");
  // Text, a negative number and one that is too large are all refused when the connection is
  // opened, before any statement has to wait.
  for (const char* bad : {"Busy Timeout=soon", "Busy Timeout=-1", "Busy Timeout=100000"}) {
    ado::Connection c;
    EXPECT_COM_ERROR_HAS(c.Open("Provider=SQLite;Data Source=" + file + ";" + bad), ado::adErr::InvalidArgument,
                         "Busy Timeout");
  }
}

TEST(ConnectionOpen, AFolderGivenAsTheDatabaseIsReportedAsAFolder) {
  testsupport::TempDir dir;
  // Both modes are tried because the path does exist, so neither "does not exist" nor creating a
  // file would fit.
  for (auto mode : {ado::OpenMode::ExistingOnly, ado::OpenMode::CreateIfMissing}) {
    ado::Connection c;
    EXPECT_COM_ERROR_HAS(c.Open("Provider=SQLite;Data Source=" + dir.Path().string(), mode), ado::adErr::ProviderFailed,
                         "is a folder, not a database file");
  }
}

// A server that takes the connection and never says a word.
class SilentServer {
 public:
  // The address is zeroed, so the port is 0 and the system picks a free one; getsockname then
  // reads back which. After listen the system completes incoming connections by itself, so a
  // client gets through although accept is never called, and then waits for an answer in vain.
  SilentServer() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      // GoogleTest's fatal assertions cannot be used in a constructor, and without a port the test
      // would mean nothing.
      std::abort();
    }
    m_port = ntohs(address.sin_port);
  }
  // The destructor closes the socket, so a copy would close the same descriptor twice.
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() { ::close(m_fd); }
  int Port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

TEST(ConnectionOpen, APostgresServerThatNeverAnswersTimesOut) {
  SilentServer server;
  const std::string cs =
      "Provider=PostgreSQL;Host=127.0.0.1;Port=" + std::to_string(server.Port()) + ";Database=x;User ID=u";
  struct Case {
    std::string extra;
    int atMostSeconds;
  };
  // The limits leave room above the timeout: 2 seconds are asked for and 4 allowed. The second
  // case sets no timeout and shows that the default is also finite and ends within 9 seconds.
  for (const Case& c : {Case{";Connect Timeout=2", 4}, Case{"", 9}}) {
    SCOPED_TRACE(c.extra.empty() ? "the default" : c.extra);
    const auto start = std::chrono::steady_clock::now();
    ado::Connection connection;
    EXPECT_COM_ERROR_HAS(connection.Open(cs + c.extra), ado::adErr::ProviderFailed, "timeout");
    EXPECT_LE(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.atMostSeconds));
  }
}

TEST(ConnectionOpen, APostgresStatementStopsAtTheStatementTimeout) {
  const char* pg = std::getenv("PRICESHEET_TEST_PG");
  if (pg == nullptr || *pg == '\0') GTEST_SKIP() << "PRICESHEET_TEST_PG is not set";
  ado::Connection c;
  // The statement would sleep for 30 seconds, so ending within 5 shows that the one-second limit
  // stopped it.
  c.Open(std::string(pg) + ";Statement Timeout=1");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_COM_ERROR_HAS(c.Execute("select pg_sleep(30)"), ado::adErr::ProviderFailed, "statement timeout");
  EXPECT_LE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Only the statement is cancelled. No transaction was open, so the next one runs normally.
  EXPECT_EQ(c.Execute("select 1 + 1")->Fields(0).Value().ToLong(), 2) << "the connection goes on";
}

}  // namespace
