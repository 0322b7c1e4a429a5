#include "platform/ado/postgres/PostgresProvider.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/FaultHook.h"
#include "platform/ado/SqlDialect.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado::detail {
namespace {

constexpr const char* kName = "PostgreSQL";

// Type numbers of the server's built-in types that are read as something other than text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

std::string ResultMessage(PGconn* conn, const PGresult* res);

// The connection, and the inserts sent on it in pipeline mode whose results are not read yet.
// Inside a transaction an insert is only sent: the caller learns of a failure at the next thing
// done on the connection (a query, the commit), before anything else runs and before the
// transaction can end well, and with the failing statement's own message. Everything else
// waits for its answer, so every other statement first reads the inserts' results.
//
// The inserts go in batches, each ended by a sync that sends it. A batch's answers are read
// only once a few more batches are on their way, so the server works on them while the next
// ones are made, instead of each side waiting for the other in turn.
struct Link {
  PGconn* conn = nullptr;
  bool bInTransaction = false;
  ~Link() { PQfinish(conn); }

  void SendInsert(const char* name, const std::string& sql, std::span<const char* const> values) {
    if (m_pending.empty() && PQpipelineStatus(conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(conn)) {
      ThrowProviderError(kName, PQerrorMessage(conn), sql);
    }
    if (!PQsendQueryPrepared(conn, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0)) {
      const std::string message = PQerrorMessage(conn);
      Discard();
      ThrowProviderError(kName, message, sql);
    }
    m_pending.push_back(&sql);
    if (++m_lUnsynced < kBatch) return;
    Failure failure;
    if (Sync(failure) && m_batches.size() > kBatchesAhead) ReadBatch(failure);
    if (failure.sql != nullptr) {
      // The rest is read too, so that the connection is ready for the rollback.
      Discard();
      ThrowProviderError(kName, failure.message, *failure.sql);
    }
  }

  // Reads the results of the inserts sent; raises the first failure among them.
  void Flush() {
    const Failure failure = ReadAll();
    if (failure.sql != nullptr) ThrowProviderError(kName, failure.message, *failure.sql);
  }

  // The same, for a rollback or a statement going away: a failure is dropped (a transaction with
  // a failed insert cannot commit anyway).
  void Discard() noexcept { ReadAll(); }

 private:
  // A batch's answers are a few dozen bytes an insert: the batches ahead fit the server's
  // socket while we are still sending (and libpq reads them when a send would block).
  static constexpr size_t kBatch = 256;
  static constexpr size_t kBatchesAhead = 8;

  struct Failure {
    std::string message;
    const std::string* sql = nullptr;  // the failing statement's text
  };

  // Notes the first failure only: the inserts after it are skipped by the server. query counts
  // from the oldest insert not yet answered.
  void Note(Failure& failure, std::string text, size_t query) const {
    if (failure.sql != nullptr || m_pending.empty()) return;
    failure.message = std::move(text);
    failure.sql = m_pending[std::min(query, m_pending.size() - 1)];
  }

  // Ends the current batch with a sync, which sends it; false when it cannot be sent, and then
  // nothing more can be read either.
  bool Sync(Failure& failure) noexcept {
    if (!PQpipelineSync(conn)) {
      Note(failure, PQerrorMessage(conn), m_pending.size() - m_lUnsynced);
      m_batches.clear();
      m_lUnsynced = 0;
      return false;
    }
    m_batches.push_back(m_lUnsynced);
    m_lUnsynced = 0;
    return true;
  }

  // Reads the answers of the oldest batch sent: each insert's results end with a null, and the
  // sync's own result ends the batch.
  void ReadBatch(Failure& failure) noexcept {
    const size_t count = m_batches.front();
    m_batches.pop_front();
    for (size_t query = 0;;) {
      PGresult* res = PQgetResult(conn);
      if (res == nullptr) {
        if (PQstatus(conn) != CONNECTION_OK || ++query > count) {
          Note(failure, std::string("the answers to the inserts were lost: ") + PQerrorMessage(conn), query);
          m_batches.clear();  // nothing more will come
          break;
        }
        continue;
      }
      const ExecStatusType status = PQresultStatus(res);
      if (status == PGRES_FATAL_ERROR) Note(failure, ResultMessage(conn, res), query);
      PQclear(res);
      if (status == PGRES_PIPELINE_SYNC) break;
    }
    m_pending.erase(m_pending.begin(),
                    m_pending.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_pending.size())));
  }

  // Sends what is left and reads every answer; the connection then leaves pipeline mode.
  Failure ReadAll() noexcept {
    Failure failure;
    if (m_lUnsynced > 0) Sync(failure);
    while (!m_batches.empty()) ReadBatch(failure);
    m_pending.clear();
    m_lUnsynced = 0;
    // entered for an insert that could not be sent, or with nothing to read: the mode must end
    if (PQpipelineStatus(conn) != PQ_PIPELINE_OFF) PQexitPipelineMode(conn);
    return failure;
  }

  std::deque<const std::string*> m_pending;  // the statements' texts, for the message of a failure
  std::deque<size_t> m_batches;              // the number of inserts of each batch sent, oldest first
  size_t m_lUnsynced = 0;                    // inserts sent after the last sync
};

// An insert sent and not yet answered: one row, as a VALUES insert makes when it succeeds.
class SentCursor : public Cursor {
 public:
  const std::vector<std::string>& ColumnNames() const override { return m_aNames; }
  int64_t RowsAffected() const override { return 1; }
  bool Next(std::vector<com::Variant>&) override { return false; }

 private:
  std::vector<std::string> m_aNames;
};

bool IsInsert(const std::string& sql) {
  const std::string_view text = base::TrimLeft(sql);
  return text.size() > 7 && base::EqualsNoCase(text.substr(0, 6), "insert") &&
         std::isspace(static_cast<unsigned char>(text[6]));
}

struct Result {
  PGresult* res = nullptr;
  explicit Result(PGresult* r) : res(r) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { PQclear(res); }
};

std::string ResultMessage(PGconn* conn, const PGresult* res) {
  if (res == nullptr) return PQerrorMessage(conn);
  std::string message;
  if (const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) message = primary;
  if (message.empty()) message = PQresultErrorMessage(res);
  if (message.empty()) message = PQerrorMessage(conn);
  if (const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE))
    message += std::string(" [SQLSTATE ") + state + "]";
  return message;
}

// A number as the server writes it ("13.75", "1e+30", "NaN", "-Infinity"). Every stored price
// is read through here, so by std::from_chars; what that cannot read (a numeric beyond the range
// of a double) is read as the C library reads it.
double NumberText(const char* text, size_t length) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text, text + length, value);
  if (ec == std::errc() && end == text + length) return value;
  return std::strtod(text, nullptr);
}

class PgCursor : public Cursor {
 public:
  explicit PgCursor(PGresult* res) : m_result(res) {
    if (res != nullptr && PQresultStatus(res) == PGRES_TUPLES_OK) {
      const int columns = PQnfields(res);
      for (int i = 0; i < columns; ++i) {
        m_aNames.emplace_back(PQfname(res, i));
        m_aTypes.push_back(PQftype(res, i));
      }
      m_lRows = PQntuples(res);
    } else if (res != nullptr) {
      const char* tuples = PQcmdTuples(res);
      m_lChanges = tuples != nullptr && *tuples != '\0' ? std::strtoll(tuples, nullptr, 10) : 0;
    }
  }

  const std::vector<std::string>& ColumnNames() const override { return m_aNames; }
  int64_t RowsAffected() const override { return m_lChanges; }

  bool Next(std::vector<com::Variant>& values) override {
    if (m_lRow >= m_lRows) return false;
    PGresult* res = m_result.res;
    values.resize(m_aNames.size());
    for (size_t i = 0; i < m_aNames.size(); ++i) {
      const int c = static_cast<int>(i);
      if (PQgetisnull(res, m_lRow, c)) {
        values[i] = com::Variant::Null();
        continue;
      }
      const char* text = PQgetvalue(res, m_lRow, c);
      const size_t length = static_cast<size_t>(PQgetlength(res, m_lRow, c));
      switch (m_aTypes[i]) {
        case kBool: values[i] = com::Variant(text[0] == 't'); break;
        case kInt2:
        case kInt4: values[i] = com::Variant(static_cast<int32_t>(std::strtol(text, nullptr, 10))); break;
        case kInt8:
        case kOid: values[i] = com::Variant(static_cast<int64_t>(std::strtoll(text, nullptr, 10))); break;
        case kFloat4:
        case kFloat8:
        case kNumeric: values[i] = com::Variant(NumberText(text, length)); break;
        case kDate:
        case kTimestamp:
        case kTimestampTz: {
          // "yyyy-mm-dd[ hh:mm:ss[.ffffff][+zz]]": the day and the whole seconds are what we keep.
          std::string_view view(text, length);
          if (view.size() > 19) view = view.substr(0, 19);
          if (auto date = com::Date::FromIso(view)) {
            values[i] = com::Variant(*date);
          } else {
            values[i] = com::Variant(std::string_view(text, length));
          }
          break;
        }
        default: values[i] = com::Variant(std::string_view(text, length)); break;
      }
    }
    ++m_lRow;
    return true;
  }

 private:
  Result m_result;
  std::vector<std::string> m_aNames;
  std::vector<Oid> m_aTypes;
  int m_lRows = 0;
  int m_lRow = 0;
  int64_t m_lChanges = 0;
};

class PgStatement : public ProviderStatement {
 public:
  PgStatement(std::shared_ptr<Link> link, std::string name, std::string sql, int32_t placeholders)
      : m_link(std::move(link)),
        m_sName(std::move(name)),
        m_sSql(std::move(sql)),
        m_lPlaceholders(placeholders),
        m_bInsert(IsInsert(m_sSql)) {}
  ~PgStatement() override {
    m_link->Discard();
    if (PQstatus(m_link->conn) == CONNECTION_OK) PQclear(PQexec(m_link->conn, ("DEALLOCATE " + m_sName).c_str()));
  }

  int32_t PlaceholderCount() const override { return m_lPlaceholders; }

  std::shared_ptr<Cursor> Execute(std::span<const std::shared_ptr<Parameter>> parameters) override {
    return Run(parameters, false);
  }
  std::shared_ptr<Cursor> Send(std::span<const std::shared_ptr<Parameter>> parameters) override {
    return Run(parameters, m_bInsert && m_link->bInTransaction);
  }

 private:
  std::shared_ptr<Cursor> Run(std::span<const std::shared_ptr<Parameter>> parameters, bool bSendOnly) {
    // The texts are made in buffers kept from run to run (libpq copies them when it sends), so
    // an insert run for every row of a list allocates nothing for its values, and makes again
    // only the texts of the values that changed.
    std::vector<std::string>& texts = m_aTexts;
    std::vector<const char*>& values = m_aValues;
    if (texts.size() < parameters.size()) texts.resize(parameters.size());
    values.resize(parameters.size(), nullptr);
    for (size_t i = 0; i < parameters.size(); ++i) {
      const Parameter& p = *parameters[i];
      if (m_bound.Holds(i, p)) continue;
      values[i] = nullptr;
      const com::Variant& v = p.Value();
      if (v.IsEmpty() || v.IsNull()) {
        m_bound.Took(i, p);
        continue;
      }
      switch (p.Type()) {
        case adDouble: {
          // The shortest text that reads back as the same double.
          char buffer[32];
          const auto written = std::to_chars(buffer, buffer + sizeof buffer, v.ToDouble());
          texts[i].assign(buffer, written.ptr);
          break;
        }
        case adInteger: texts[i] = std::to_string(v.ToLong()); break;
        case adDate: texts[i] = IsoDateText(v.IfDate() ? *v.IfDate() : v.ToDate()); break;
        default:
          if (const auto text = v.IfString()) {
            texts[i].assign(*text);
          } else {
            texts[i] = v.ToString();
          }
          break;
      }
      values[i] = texts[i].c_str();
      m_bound.Took(i, p);
    }
    FaultHook::Reach(kName, "Execute", m_sSql);
    if (bSendOnly) {
      m_link->SendInsert(m_sName.c_str(), m_sSql, values);
      if (!m_sent) m_sent = std::make_shared<SentCursor>();
      return m_sent;
    }
    m_link->Flush();
    PGresult* res = PQexecPrepared(m_link->conn, m_sName.c_str(), static_cast<int>(values.size()), values.data(),
                                   nullptr, nullptr, 0);
    const ExecStatusType status = res != nullptr ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string message = ResultMessage(m_link->conn, res);
      PQclear(res);
      ThrowProviderError(kName, message, m_sSql);
    }
    return std::make_shared<PgCursor>(res);
  }

  std::shared_ptr<Link> m_link;
  std::string m_sName;
  std::string m_sSql;
  int32_t m_lPlaceholders;
  bool m_bInsert;
  std::vector<std::string> m_aTexts;
  std::vector<const char*> m_aValues;
  BoundValues m_bound;                 // what texts and values hold
  std::shared_ptr<SentCursor> m_sent;  // what every insert only sent gives; it holds nothing
};

class PgProvider : public Provider {
 public:
  explicit PgProvider(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
  std::string Name() const override { return kName; }

  std::shared_ptr<ProviderStatement> Prepare(const std::string& sql) override {
    FaultHook::Reach(kName, "Prepare", sql);
    const TranslatedSql translated = TranslateSql(sql, PlaceholderStyle::Dollar);
    m_link->Flush();
    const std::string name = "ado_" + std::to_string(Id()) + "_" + std::to_string(++m_lNext);
    // Parameter types are left to the server: it takes them from the columns they meet.
    Result res(PQprepare(m_link->conn, name.c_str(), translated.text.c_str(), 0, nullptr));
    if (res.res == nullptr || PQresultStatus(res.res) != PGRES_COMMAND_OK) {
      ThrowProviderError(kName, ResultMessage(m_link->conn, res.res), sql);
    }
    CountCompiled();
    return std::make_shared<PgStatement>(m_link, name, sql, translated.placeholders);
  }

  // Serializable: two processes that replace the same rows at once cannot both commit (the
  // second fails with a serialization error and rolls back), so a table never ends as a mix
  // of the two. Under the default level the second one's DELETE misses the rows the first
  // inserted, and both sets stay.
  void Begin() override {
    Exec("BeginTrans", "BEGIN ISOLATION LEVEL SERIALIZABLE");
    m_link->bInTransaction = true;
  }
  // One snapshot for all its reads; nothing is written in it, so no insert is sent ahead.
  void BeginRead() override { Exec("BeginTrans", "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
  void Commit() override {
    m_link->bInTransaction = false;
    m_link->Flush();
    // Once sent, a commit that has no answer may have been made by the server all the same.
    // A transaction in which a statement failed is rolled back by COMMIT without an error.
    if (Exec("CommitTrans", "COMMIT", kCommitOutcomeUnknown) == "ROLLBACK") {
      ThrowProviderError(kName, "CommitTrans: the transaction was rolled back because a statement in it failed");
    }
  }
  void Rollback() override {
    m_link->bInTransaction = false;
    m_link->Discard();
    Exec("RollbackTrans", "ROLLBACK");
  }

 private:
  // lostMeans: what a failure with the connection gone means, when it means more than a failure.
  std::string Exec(const char* call, const char* sql, std::string_view lostMeans = {}) {
    FaultHook::Reach(kName, call, sql);
    m_link->Flush();
    Result res(PQexec(m_link->conn, sql));
    if (res.res == nullptr || PQresultStatus(res.res) != PGRES_COMMAND_OK) {
      if (!lostMeans.empty() && PQstatus(m_link->conn) != CONNECTION_OK) {
        ThrowProviderError(
            kName, std::string(call) + ": " + std::string(lostMeans) + ": " + ResultMessage(m_link->conn, res.res));
      }
      ThrowProviderError(kName, ResultMessage(m_link->conn, res.res), sql);
    }
    return PQcmdStatus(res.res);
  }

  std::shared_ptr<Link> m_link;
  int64_t m_lNext = 0;
};

}  // namespace

namespace {

// Waits of a connection unless its string says otherwise ("Connect Timeout", "Statement
// Timeout", in seconds; 0 waits without end).
constexpr int kDefaultConnectSeconds = 5;
constexpr int kDefaultStatementSeconds = 60;

std::string Seconds(const std::string& key, const std::string& value) {
  const bool digits = !value.empty() && value.size() <= 6 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    throw com::Error(adErr::InvalidArgument, "Connection",
                     key + " must be a whole number of seconds, not " + base::Quoted(value));
  }
  return value;
}

}  // namespace

std::shared_ptr<Provider> OpenPostgres(const ConnectionString& connectionString) {
  // Keys of the connection string and the libpq keywords they stand for. Each value is passed
  // as its own keyword, never pasted into a conninfo text, so no value can add options.
  static const std::vector<std::pair<std::string, std::string>> keys = {{"host", "host"},
                                                                        {"server", "host"},
                                                                        {"data source", "host"},
                                                                        {"port", "port"},
                                                                        {"database", "dbname"},
                                                                        {"initial catalog", "dbname"},
                                                                        {"user id", "user"},
                                                                        {"uid", "user"},
                                                                        {"user", "user"},
                                                                        {"username", "user"},
                                                                        {"password", "password"},
                                                                        {"pwd", "password"},
                                                                        {"application name", "application_name"},
                                                                        {"connect timeout", "connect_timeout"},
                                                                        {"timeout", "connect_timeout"},
                                                                        {"sslmode", "sslmode"}};
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::string statementTimeout = std::to_string(kDefaultStatementSeconds);
  for (const auto& [key, value] : connectionString.Parts()) {
    const std::string lower = base::LowerCase(key);
    if (lower == "provider") continue;
    if (lower == "statement timeout" || lower == "command timeout") {
      statementTimeout = Seconds(key, value);
      continue;
    }
    bool known = false;
    for (const auto& [k, keyword] : keys) {
      if (k == lower) {
        names.push_back(keyword);
        values.push_back(value);
        known = true;
        break;
      }
    }
    if (!known) {
      // The key only: the rest of the string may hold a secret under a key we do not know.
      std::string knownKeys;
      for (const auto& [k, keyword] : keys) knownKeys += (knownKeys.empty() ? "" : ", ") + k;
      throw com::Error(adErr::InvalidArgument, "Connection",
                       "Provider=PostgreSQL does not know the key " + base::Quoted(key) + " (it knows " + knownKeys +
                           ", statement timeout)");
    }
  }
  // A server that takes the connection and never answers must not hold a command for ever.
  if (std::find(names.begin(), names.end(), "connect_timeout") == names.end()) {
    names.emplace_back("connect_timeout");
    values.emplace_back(std::to_string(kDefaultConnectSeconds));
  }
  names.emplace_back("fallback_application_name");
  values.emplace_back("pricesheet");
  names.emplace_back("client_encoding");
  values.emplace_back("UTF8");
  names.emplace_back("options");
  values.emplace_back("-c DateStyle=ISO,YMD -c statement_timeout=" + statementTimeout + "s");
  std::vector<const char*> k;
  std::vector<const char*> v;
  for (size_t i = 0; i < names.size(); ++i) {
    k.push_back(names[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  FaultHook::Reach(kName, "Open", connectionString.Masked());
  auto link = std::make_shared<Link>();
  link->conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (link->conn == nullptr || PQstatus(link->conn) != CONNECTION_OK) {
    const std::string message = link->conn != nullptr ? PQerrorMessage(link->conn) : "out of memory";
    ThrowProviderError(kName, "cannot connect (" + connectionString.Masked() + "): " + message);
  }
  // Notices (such as "there is no transaction in progress") are not errors; keep them off stderr.
  PQsetNoticeProcessor(
      link->conn, [](void*, const char*) {}, nullptr);
  return std::make_shared<PgProvider>(std::move(link));
}

}  // namespace ado::detail

extern "C" void pricesheet_ado_open_postgres(const ado::ConnectionString& connectionString,
                                             std::shared_ptr<ado::detail::Provider>& provider) {
  provider = ado::detail::OpenPostgres(connectionString);
}
