// Inserts 100,000 price rows through a parameterised Command in one transaction and reads them
// back through a Recordset, and does the same work with the raw library (an sqlite3 prepared
// statement; a libpq prepared statement) in the same run. Prints each time as a ratio to the raw
// one. Targets: inserts at most 1.3, reads at most 1.5. PostgreSQL runs when PRICESHEET_TEST_PG
// names a server.
//   ado_bench [rows]

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Date.h"

namespace {

constexpr const char* kCreate =
    "create table price (price_list varchar(3), product_code varchar(20), customer_code varchar(8), price double "
    "precision, new_price double precision, unit_code varchar(6), vat_inclusive_flag varchar(1), price_start_date "
    "date, price_end_date date)";
constexpr const char* kInsert =
    "insert into price (price_list, product_code, customer_code, price, new_price, unit_code, vat_inclusive_flag, "
    "price_start_date, price_end_date) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kSelect =
    "select price_list, product_code, customer_code, price, new_price, unit_code, vat_inclusive_flag, "
    "price_start_date, price_end_date from price";

struct Row {
  std::string product;
  std::string customer;
  double price;
  com::Date start;
  com::Date end;
};

std::vector<Row> MakeRows(int n) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    rows.push_back({"P" + std::to_string(100000 + i), i % 3 == 0 ? "C" + std::to_string(i % 97) : "", i * 0.25,
                    i % 5 == 0 ? com::Date::FromYmd(2014, 1 + i % 12, 1) : com::Date(),
                    i % 5 == 0 ? com::Date::FromYmd(2014, 1 + i % 12, 28) : com::Date()});
  }
  return rows;
}

// What a reader keeps of a row, so that both sides do the same work.
struct Sink {
  size_t chars = 0;
  double sum = 0;
};

// SQLite works inside this process: its time is the process's processor time, which other
// programs on the machine do not change. PostgreSQL's work is partly the server's: wall time.
bool g_cpuTime = true;

double Now() {
  if (!g_cpuTime) return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& work) {
  const double t0 = Now();
  work();
  return Now() - t0;
}

// Best of five, so that one slow pass (a page cache, a checkpoint) does not decide.
double Best(const std::function<void()>& setup, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    setup();
    best = std::min(best, Seconds(work));
  }
  return best;
}

void AdoInsert(const std::shared_ptr<ado::Connection>& c, const std::vector<Row>& rows) {
  auto cmd = std::make_shared<ado::Command>();
  cmd->ActiveConnection(c);
  cmd->CommandText(kInsert);
  cmd->AppendParameter(cmd->CreateParameter("price_list", ado::adVarChar, 3));
  cmd->AppendParameter(cmd->CreateParameter("product_code", ado::adVarChar, 20));
  cmd->AppendParameter(cmd->CreateParameter("customer_code", ado::adVarChar, 8));
  cmd->AppendParameter(cmd->CreateParameter("price", ado::adDouble));
  cmd->AppendParameter(cmd->CreateParameter("new_price", ado::adDouble));
  cmd->AppendParameter(cmd->CreateParameter("unit_code", ado::adVarChar, 6));
  cmd->AppendParameter(cmd->CreateParameter("vat_inclusive_flag", ado::adVarChar, 1));
  cmd->AppendParameter(cmd->CreateParameter("price_start_date", ado::adDate));
  cmd->AppendParameter(cmd->CreateParameter("price_end_date", ado::adDate));
  cmd->Prepared(true);
  c->BeginTrans();
  for (const Row& r : rows) {
    cmd->Parameters("price_list").Value("STD");
    cmd->Parameters("product_code").Value(r.product);
    cmd->Parameters("customer_code").Value(r.customer);
    cmd->Parameters("price").Value(r.price);
    cmd->Parameters("new_price").Value(0.0);
    cmd->Parameters("unit_code").Value("EACH");
    cmd->Parameters("vat_inclusive_flag").Value("N");
    cmd->Parameters("price_start_date").Value(r.start);
    cmd->Parameters("price_end_date").Value(r.end);
    cmd->Execute();
  }
  c->CommitTrans();
}

Sink AdoRead(const std::shared_ptr<ado::Connection>& c) {
  Sink sink;
  ado::Recordset rs;
  rs.Open(kSelect, c);
  while (!rs.Eof()) {
    for (int i : {0, 1, 2, 5, 6}) {
      const com::Variant& v = rs.Fields(i).Value();
      if (const std::string* s = v.IfString()) sink.chars += s->size();
    }
    sink.sum += rs.Fields(3).Value().ToDouble() + rs.Fields(4).Value().ToDouble();
    sink.sum += rs.Fields(7).Value().ToDate().Value() + rs.Fields(8).Value().ToDate().Value();
    rs.MoveNext();
  }
  return sink;
}

// --- SQLite, raw ---

void SqliteExec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void RawSqliteInsert(sqlite3* db, const std::vector<Row>& rows) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kInsert, -1, &s, nullptr);
  SqliteExec(db, "BEGIN");
  for (const Row& r : rows) {
    const std::string start = ado::detail::IsoDateText(r.start);
    const std::string end = ado::detail::IsoDateText(r.end);
    sqlite3_bind_text(s, 1, "STD", 3, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, r.product.data(), static_cast<int>(r.product.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 3, r.customer.data(), static_cast<int>(r.customer.size()), SQLITE_STATIC);
    sqlite3_bind_double(s, 4, r.price);
    sqlite3_bind_double(s, 5, 0.0);
    sqlite3_bind_text(s, 6, "EACH", 4, SQLITE_STATIC);
    sqlite3_bind_text(s, 7, "N", 1, SQLITE_STATIC);
    sqlite3_bind_text(s, 8, start.data(), static_cast<int>(start.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 9, end.data(), static_cast<int>(end.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    sqlite3_reset(s);
  }
  SqliteExec(db, "COMMIT");
  sqlite3_finalize(s);
}

Sink RawSqliteRead(sqlite3* db) {
  Sink sink;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int i : {0, 1, 2, 5, 6}) {
      const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                             static_cast<size_t>(sqlite3_column_bytes(s, i)));
      sink.chars += text.size();
    }
    sink.sum += sqlite3_column_double(s, 3) + sqlite3_column_double(s, 4);
    for (int i : {7, 8}) {
      const auto date = com::Date::FromIso(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
      sink.sum += date ? date->Value() : 0.0;
    }
  }
  sqlite3_finalize(s);
  return sink;
}

// --- PostgreSQL, raw ---

void PgExec(PGconn* c, const char* sql) { PQclear(PQexec(c, sql)); }

void RawPgInsert(PGconn* c, const std::vector<Row>& rows) {
  const std::string insert =
      "insert into price (price_list, product_code, customer_code, price, new_price, unit_code,"
      " vat_inclusive_flag, price_start_date, price_end_date) values ($1, $2, $3, $4, $5, $6,"
      " $7, $8, $9)";
  PQclear(PQprepare(c, "raw_insert", insert.c_str(), 9, nullptr));
  PgExec(c, "BEGIN");
  for (const Row& r : rows) {
    char price[32];
    std::snprintf(price, sizeof price, "%.17g", r.price);
    const std::string start = ado::detail::IsoDateText(r.start);
    const std::string end = ado::detail::IsoDateText(r.end);
    const char* values[9] = {"STD", r.product.c_str(), r.customer.c_str(), price, "0", "EACH",
                             "N",   start.c_str(),     end.c_str()};
    PGresult* res = PQexecPrepared(c, "raw_insert", 9, values, nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) std::abort();
    PQclear(res);
  }
  PgExec(c, "COMMIT");
  PgExec(c, "DEALLOCATE raw_insert");
}

Sink RawPgRead(PGconn* c) {
  Sink sink;
  PQclear(PQprepare(c, "raw_select", kSelect, 0, nullptr));
  PGresult* res = PQexecPrepared(c, "raw_select", 0, nullptr, nullptr, nullptr, 0);
  const int n = PQntuples(res);
  for (int r = 0; r < n; ++r) {
    for (int i : {0, 1, 2, 5, 6}) {
      const std::string text(PQgetvalue(res, r, i), static_cast<size_t>(PQgetlength(res, r, i)));
      sink.chars += text.size();
    }
    sink.sum += std::strtod(PQgetvalue(res, r, 3), nullptr) + std::strtod(PQgetvalue(res, r, 4), nullptr);
    for (int i : {7, 8}) {
      const auto date = com::Date::FromIso(PQgetvalue(res, r, i));
      sink.sum += date ? date->Value() : 0.0;
    }
  }
  PQclear(res);
  PgExec(c, "DEALLOCATE raw_select");
  return sink;
}

void Report(const char* what, double ours, double raw, double target) {
  const double ratio = ours / raw;
  std::printf("%-22s ado %8.3f s   raw %8.3f s   ratio %5.2f (target <= %.1f)%s\n", what, ours, raw, ratio, target,
              ratio <= target ? "" : "  ABOVE TARGET");
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::vector<Row> rows = MakeRows(n);
  std::printf("%d price rows\n", n);

  // SQLite: a file of its own for each side, in memory-backed storage where there is some, so
  // that the disk's flushes (shared with whatever else runs) do not drown the difference.
  std::string pattern =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm/ado-bench-XXXXXX" : "/tmp/ado-bench-XXXXXX";
  char* folder = ::mkdtemp(pattern.data());
  if (folder == nullptr) return 1;
  const std::string adoFile = std::string(folder) + "/ado.db";
  const std::string rawFile = std::string(folder) + "/raw.db";
  auto ado = std::make_shared<ado::Connection>();
  sqlite3* raw = nullptr;
  auto freshSqlite = [&] {
    ado->Close();
    if (raw != nullptr) sqlite3_close(raw);
    std::filesystem::remove(adoFile);
    std::filesystem::remove(rawFile);
    ado->Open("Provider=SQLite;Data Source=" + adoFile, ado::OpenMode::CreateIfMissing);
    ado->Execute(kCreate);
    sqlite3_open(rawFile.c_str(), &raw);
    SqliteExec(raw, kCreate);
  };
  // Alternating passes, so that neither side always runs on a warmer machine.
  double adoInsert = 1e9;
  double rawInsert = 1e9;
  for (int pass = 0; pass < 5; ++pass) {
    freshSqlite();
    rawInsert = std::min(rawInsert, Seconds([&] { RawSqliteInsert(raw, rows); }));
    adoInsert = std::min(adoInsert, Seconds([&] { AdoInsert(ado, rows); }));
  }
  freshSqlite();
  AdoInsert(ado, rows);
  RawSqliteInsert(raw, rows);
  Sink a;
  Sink b;
  const double adoRead = Best([] {}, [&] { a = AdoRead(ado); });
  const double rawRead = Best([] {}, [&] { b = RawSqliteRead(raw); });
  if (a.chars != b.chars) std::printf("SQLite: the two readers disagree (%zu, %zu)\n", a.chars, b.chars);
  std::printf("(SQLite: processor time of this process; PostgreSQL: wall time)\n");
  Report("SQLite insert", adoInsert, rawInsert, 1.3);
  Report("SQLite read", adoRead, rawRead, 1.5);
  ado->Close();
  sqlite3_close(raw);
  std::filesystem::remove_all(folder);

  const char* pg = std::getenv("PRICESHEET_TEST_PG");
  if (pg == nullptr || *pg == '\0') {
    std::printf("PostgreSQL skipped: PRICESHEET_TEST_PG is not set\n");
    return 0;
  }
  g_cpuTime = false;
  auto admin = std::make_shared<ado::Connection>();
  admin->Open(pg);
  const std::string name = "ado_bench_" + std::to_string(::getpid());
  admin->Execute("CREATE DATABASE " + name);
  auto cs = ado::ConnectionString::Parse(pg);
  cs.Set("Database", name);
  auto pgAdo = std::make_shared<ado::Connection>();
  pgAdo->Open(cs.Text());
  const std::string conninfo = "host='" + cs.GetOr("Host", "") + "' port='" + cs.GetOr("Port", "5432") + "' dbname='" +
                               name + "' user='" + cs.GetOr("User ID", "") + "'";
  PGconn* pgRaw = PQconnectdb(conninfo.c_str());
  if (PQstatus(pgRaw) != CONNECTION_OK) {
    std::printf("PostgreSQL: %s\n", PQerrorMessage(pgRaw));
    return 1;
  }
  pgAdo->Execute(kCreate);
  auto truncate = [&] { pgAdo->Execute("truncate price"); };
  double pgAdoInsert = 1e9;
  double pgRawInsert = 1e9;
  for (int pass = 0; pass < 5; ++pass) {
    truncate();
    pgRawInsert = std::min(pgRawInsert, Seconds([&] { RawPgInsert(pgRaw, rows); }));
    truncate();
    pgAdoInsert = std::min(pgAdoInsert, Seconds([&] { AdoInsert(pgAdo, rows); }));
  }
  const double pgAdoRead = Best([] {}, [&] { a = AdoRead(pgAdo); });
  const double pgRawRead = Best([] {}, [&] { b = RawPgRead(pgRaw); });
  if (a.chars != b.chars) std::printf("PostgreSQL: the two readers disagree (%zu, %zu)\n", a.chars, b.chars);
  Report("PostgreSQL insert", pgAdoInsert, pgRawInsert, 1.3);
  Report("PostgreSQL read", pgAdoRead, pgRawRead, 1.5);
  PQfinish(pgRaw);
  pgAdo->Close();
  admin->Execute("DROP DATABASE " + name + " WITH (FORCE)");
  return 0;
}
