#include "platform/ado/sqlite/SqliteProvider.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/FaultHook.h"
#include "platform/ado/SqlDialect.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado::detail {
namespace {

constexpr const char* kName = "SQLite";

// How long a statement waits for another connection's lock before it gives up, unless the
// connection string says otherwise ("Busy Timeout", in seconds).
constexpr int kDefaultBusySeconds = 5;
constexpr int kMaxBusySeconds = 3600;

struct Database {
  sqlite3* handle = nullptr;
  int busySeconds = kDefaultBusySeconds;
  ~Database() { sqlite3_close_v2(handle); }
};

// The database's message for its last failure, with the extended result code (as the other
// provider gives the SQLSTATE); a lock held too long says how long it waited and what sets that.
std::string FailureText(const Database& db, const char* message = nullptr) {
  const int code = sqlite3_extended_errcode(db.handle);
  std::string text = message != nullptr ? message : sqlite3_errmsg(db.handle);
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
    text = "the database is locked by another connection; gave up after waiting " + std::to_string(db.busySeconds) +
           (db.busySeconds == 1 ? " second" : " seconds") + " (Busy Timeout)";
  }
  return text + " [SQLite result code " + std::to_string(code) + "]";
}

class SqliteCursor;

// The result of a statement that gives no rows.
struct DoneCursor : Cursor {
  const std::vector<std::string>& ColumnNames() const override { return names; }
  bool Next(std::vector<com::Variant>&) override { return false; }
  int64_t RowsAffected() const override { return changes; }
  std::vector<std::string> names;
  int64_t changes = 0;
};

class SqliteStatement : public ProviderStatement, public std::enable_shared_from_this<SqliteStatement> {
 public:
  SqliteStatement(std::shared_ptr<Database> db, sqlite3_stmt* statement, std::string sql, int32_t placeholders)
      : m_db(std::move(db)), m_statement(statement), m_sSql(std::move(sql)), m_lPlaceholders(placeholders) {
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
      const char* name = sqlite3_column_name(statement, i);
      m_aNames.emplace_back(name != nullptr ? name : "");
      const char* d = sqlite3_column_decltype(statement, i);
      const std::string declared = base::UpperCase(d != nullptr ? d : "");
      m_aDateColumn.push_back(declared.find("DATE") != std::string::npos || declared.find("TIME") != std::string::npos);
    }
  }
  ~SqliteStatement() override { sqlite3_finalize(m_statement); }

  int32_t PlaceholderCount() const override { return m_lPlaceholders; }
  std::shared_ptr<Cursor> Execute(std::span<const std::shared_ptr<Parameter>> parameters) override;

  sqlite3_stmt* Handle() const { return m_statement; }
  sqlite3* Db() const { return m_db->handle; }
  const std::string& Sql() const { return m_sSql; }
  const std::vector<std::string>& Names() const { return m_aNames; }
  bool IsDateColumn(size_t i) const { return m_aDateColumn[i]; }
  [[noreturn]] void Fail() const {
    const std::string message = FailureText(*m_db);
    sqlite3_reset(m_statement);
    ThrowProviderError(kName, message, m_sSql);
  }

 private:
  void Bind(int index, const Parameter& parameter);

  std::shared_ptr<Database> m_db;
  sqlite3_stmt* m_statement;
  std::string m_sSql;
  int32_t m_lPlaceholders;
  std::vector<std::string> m_aNames;
  std::vector<char> m_aDateColumn;  // asked for every text of every row: one byte each
  std::weak_ptr<SqliteCursor> m_active;
  std::shared_ptr<DoneCursor> m_done;
  std::vector<std::string> m_aTexts;  // texts made for the date parameters, kept while bound
  BoundValues m_bound;
  bool m_bFinished = false;  // reset after its last run, ready to be bound
};

// Rows read straight from the statement. When the statement runs again while rows are left,
// they are read into memory first (Detach), so an earlier recordset keeps its rows.
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(std::shared_ptr<SqliteStatement> statement, bool hasRow, int64_t changes)
      : m_statement(std::move(statement)), m_bPendingRow(hasRow), m_bDone(!hasRow), m_lChanges(changes) {
    if (m_bDone) sqlite3_reset(m_statement->Handle());
  }
  ~SqliteCursor() override {
    if (!m_bDone) sqlite3_reset(m_statement->Handle());
  }

  const std::vector<std::string>& ColumnNames() const override { return m_statement->Names(); }
  int64_t RowsAffected() const override { return m_lChanges; }

  bool Next(std::vector<com::Variant>& values) override {
    if (m_bDetached) {
      if (m_buffer.empty()) return false;
      values = std::move(m_buffer.front());
      m_buffer.pop_front();
      return true;
    }
    return Step(values);
  }

  void Detach() {
    std::vector<com::Variant> row(m_statement->Names().size());
    while (Step(row)) m_buffer.push_back(row);
    m_bDetached = true;
  }

 private:
  bool Step(std::vector<com::Variant>& values) {
    if (m_bDone) return false;
    if (!m_bPendingRow) {
      FaultHook::Reach(kName, "Fetch", m_statement->Sql());
      const int rc = sqlite3_step(m_statement->Handle());
      if (rc == SQLITE_DONE) {
        m_bDone = true;
        sqlite3_reset(m_statement->Handle());
        return false;
      }
      if (rc != SQLITE_ROW) {
        m_bDone = true;
        m_statement->Fail();
      }
    }
    m_bPendingRow = false;
    Read(values);
    return true;
  }

  void Read(std::vector<com::Variant>& values) const {
    sqlite3_stmt* s = m_statement->Handle();
    const size_t columns = m_statement->Names().size();
    values.resize(columns);
    for (size_t i = 0; i < columns; ++i) {
      // The column's value once, then its type and contents from it: each sqlite3_column_*
      // call looks the column up again. Reading such a value is safe here because the
      // connection is used by one thread at a time.
      sqlite3_value* value = sqlite3_column_value(s, static_cast<int>(i));
      switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
          const sqlite3_int64 v = sqlite3_value_int64(value);
          if (v >= INT32_MIN && v <= INT32_MAX) {
            values[i] = com::Variant(static_cast<int32_t>(v));
          } else {
            values[i] = com::Variant(static_cast<int64_t>(v));
          }
          break;
        }
        case SQLITE_FLOAT: values[i] = com::Variant(sqlite3_value_double(value)); break;
        case SQLITE_NULL: values[i] = com::Variant::Null(); break;
        default: {
          const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
          std::string_view view(text != nullptr ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
          if (m_statement->IsDateColumn(i)) {
            if (auto date = com::Date::FromIso(view)) {
              values[i] = com::Variant(*date);
              break;
            }
          }
          values[i].AssignText(view);
          break;
        }
      }
    }
  }

  std::shared_ptr<SqliteStatement> m_statement;
  bool m_bPendingRow;
  bool m_bDone;
  bool m_bDetached = false;
  int64_t m_lChanges;
  std::deque<std::vector<com::Variant>> m_buffer;
};

void SqliteStatement::Bind(int index, const Parameter& parameter) {
  const com::Variant& v = parameter.Value();
  // A statement without rows is finished inside Execute, while the parameters' texts stay as
  // they are, so SQLite may read them in place: a text is bound again before any later run once
  // its parameter changes. One with rows may read them again on later steps, after the caller
  // changed them, so it takes copies.
  const auto keep = m_aNames.empty() ? SQLITE_STATIC : SQLITE_TRANSIENT;
  int rc = SQLITE_OK;
  if (v.IsEmpty() || v.IsNull()) {
    rc = sqlite3_bind_null(m_statement, index);
  } else {
    switch (parameter.Type()) {
      case adDouble: rc = sqlite3_bind_double(m_statement, index, v.IfDouble() ? *v.IfDouble() : v.ToDouble()); break;
      case adInteger: rc = sqlite3_bind_int64(m_statement, index, v.ToLong()); break;
      case adDate: {
        // The text lives in the statement until the parameter changes, so it need not be copied.
        std::string& text = m_aTexts[static_cast<size_t>(index - 1)];
        text = IsoDateText(v.IfDate() ? *v.IfDate() : v.ToDate());
        rc = sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), keep);
        break;
      }
      default: {
        if (const auto s = v.IfString()) {
          rc = sqlite3_bind_text(m_statement, index, s->data(), static_cast<int>(s->size()), keep);
        } else {
          const std::string text = v.ToString();
          rc = sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        break;
      }
    }
  }
  if (rc != SQLITE_OK) {
    ThrowProviderError(kName, "parameter '" + parameter.Name() + "': " + FailureText(*m_db), m_sSql);
  }
}

std::shared_ptr<Cursor> SqliteStatement::Execute(std::span<const std::shared_ptr<Parameter>> parameters) {
  if (auto active = m_active.lock()) active->Detach();
  FaultHook::Reach(kName, "Execute", m_sSql);
  // A statement without rows was reset when it finished. Resetting keeps the values bound, so
  // only a parameter that changed since its last binding is bound again (Null included).
  if (!m_bFinished) sqlite3_reset(m_statement);
  m_bFinished = false;
  if (m_aTexts.size() < parameters.size()) m_aTexts.resize(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& parameter = *parameters[i];
    if (m_bound.Holds(i, parameter)) continue;
    Bind(static_cast<int>(i) + 1, parameter);
    m_bound.Took(i, parameter);
  }
  const int rc = sqlite3_step(m_statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail();
  if (m_aNames.empty()) {
    // A statement without rows is finished here; its one result object is reused.
    sqlite3_reset(m_statement);
    m_bFinished = true;
    if (!m_done) m_done = std::make_shared<DoneCursor>();
    m_done->changes = sqlite3_changes64(m_db->handle);
    return m_done;
  }
  auto cursor = std::make_shared<SqliteCursor>(shared_from_this(), rc == SQLITE_ROW, 0);
  m_active = cursor;
  return cursor;
}

class SqliteProvider : public Provider {
 public:
  explicit SqliteProvider(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
  std::string Name() const override { return kName; }

  std::shared_ptr<ProviderStatement> Prepare(const std::string& sql) override {
    FaultHook::Reach(kName, "Prepare", sql);
    const TranslatedSql translated = TranslateSql(sql, PlaceholderStyle::Question);
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db->handle, translated.text.c_str(), static_cast<int>(translated.text.size()),
                                      &statement, &tail);
    if (rc != SQLITE_OK) ThrowProviderError(kName, FailureText(*m_db), sql);
    if (statement == nullptr) ThrowProviderError(kName, "the statement is empty", sql);
    for (const char* t = tail; t != nullptr && *t != '\0'; ++t) {
      if (!std::isspace(static_cast<unsigned char>(*t)) && *t != ';') {
        sqlite3_finalize(statement);
        ThrowProviderError(kName, "only one statement can be run at a time", sql);
      }
    }
    CountCompiled();
    return std::make_shared<SqliteStatement>(m_db, statement, sql, translated.placeholders);
  }

  // Immediate: a second writer waits (the busy timeout) before its transaction reads anything,
  // instead of failing on a lock it cannot upgrade once the first one commits.
  void Begin() override { Exec("BeginTrans", "BEGIN IMMEDIATE"); }
  void BeginRead() override { Exec("BeginTrans", "BEGIN DEFERRED"); }
  void Commit() override { Exec("CommitTrans", "COMMIT"); }
  void Rollback() override { Exec("RollbackTrans", "ROLLBACK"); }

 private:
  void Exec(const char* call, const char* sql) {
    FaultHook::Reach(kName, call, sql);
    char* message = nullptr;
    if (sqlite3_exec(m_db->handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = FailureText(*m_db, message);
      sqlite3_free(message);
      ThrowProviderError(kName, text, sql);
    }
  }

  std::shared_ptr<Database> m_db;
};

// "Busy Timeout": whole seconds from 0 to an hour.
int BusySeconds(const ConnectionString& connectionString) {
  const auto text = connectionString.Get("Busy Timeout");
  if (!text) return kDefaultBusySeconds;
  int seconds = -1;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seconds);
  if (ec != std::errc() || end != text->data() + text->size() || seconds < 0 || seconds > kMaxBusySeconds) {
    throw com::Error(adErr::InvalidArgument, "Connection",
                     "Busy Timeout is a whole number of seconds from 0 to " + std::to_string(kMaxBusySeconds) +
                         ", not " + base::Quoted(*text));
  }
  return seconds;
}

// SQLite counts every allocation it makes under a global mutex, for statistics nothing here
// reads; without the count an upload's inserts and reads cost a few per cent less. The setting
// can only be made before SQLite starts, so it is made before the first connection opens; when
// something in the process started SQLite earlier, SQLite refuses it and keeps counting.
void StopMemoryStatistics() {
  static const int refused = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(refused);
}

}  // namespace

int SqliteOpenFlags(bool create) {
  // One connection is used by one thread at a time, so SQLite's own locking is not needed.
  return SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
}

std::shared_ptr<Provider> OpenSqlite(const ConnectionString& connectionString, OpenMode mode) {
  auto source = connectionString.Get("Data Source");
  if (!source) source = connectionString.Get("DataSource");
  if (!source || source->empty()) {
    throw com::Error(
        adErr::InvalidArgument, "Connection",
        "Provider=SQLite needs \"Data Source\" (a database file or :memory:): " + connectionString.Masked());
  }
  const bool memory = *source == ":memory:";
  if (!memory) {
    std::error_code ec;
    if (std::filesystem::is_directory(*source, ec)) {
      ThrowProviderError(kName, "\"" + *source + "\" is a folder, not a database file");
    }
    if (mode == OpenMode::ExistingOnly && !std::filesystem::is_regular_file(*source, ec)) {
      ThrowProviderError(kName, "the database file \"" + *source + "\" does not exist");
    }
  }
  auto db = std::make_shared<Database>();
  db->busySeconds = BusySeconds(connectionString);
  FaultHook::Reach(kName, "Open", *source);
  const int flags = SqliteOpenFlags(mode == OpenMode::CreateIfMissing);
  StopMemoryStatistics();
  const int rc = sqlite3_open_v2(source->c_str(), &db->handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db->handle != nullptr ? FailureText(*db) : "out of memory";
    ThrowProviderError(kName, "cannot open \"" + *source + "\": " + message);
  }
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_timeout(db->handle, db->busySeconds * 1000);
  // Opening checks nothing of the file; reading its header does. A file that is no database
  // is reported here, at Open, rather than at the first statement.
  char* message = nullptr;
  if (sqlite3_exec(db->handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = FailureText(*db, message);
    sqlite3_free(message);
    ThrowProviderError(kName, "cannot open \"" + *source + "\": " + text);
  }
  return std::make_shared<SqliteProvider>(std::move(db));
}

}  // namespace ado::detail
