// Inserts price rows of the 14 columns of the price tables through a parameterised Command in one
// transaction, setting every parameter by name, and reads them back through a Recordset by
// field name, as the engine does; then does the same work with the raw library in the same run:
// an sqlite3 prepared statement opened with the provider's own flags and settings, its columns
// found by name once; a libpq prepared statement. The two sides run alternately, first one then
// the other, and each side's time is the median of its runs. The last lines are
//   RATIO <name> <ours / raw> <target>
// Targets: inserts at most 1.3, reads at most 1.5. PostgreSQL runs when PRICESHEET_TEST_PG names
// a server.
//   ado_bench [rows] [runs]

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "platform/ado/sqlite/SqliteProvider.h"
#include "platform/com/Date.h"

namespace {

// The columns of the price tables, in the order of their definition.
constexpr const char* kCreate =
    "create table price (currency_code varchar(3) not null default '', customer_code varchar(8) not null default '',"
    " description varchar(20), new_price double precision not null default 0, price double precision not null"
    " default 0, price_end_date date, price_list varchar(3) not null, price_start_date date, product_code"
    " varchar(20) not null default '', sequence_number varchar(2), unit_code varchar(6), unit_code_group"
    " varchar(1), unit_qty_per_price double precision not null default 0, vat_inclusive_flag varchar(1))";

// Each loop over the columns switches on this kind to choose the parameter type, the bind call or
// the reading conversion, so a new kind needs a case in every one of those switches.
enum class Kind { Text, Number, Date };
struct Column {
  const char* name;
  Kind kind;
  // The declared length of a varchar column, handed to CreateParameter. Numbers and dates carry 0.
  int32_t size;
};
constexpr std::array<Column, 14> kColumns = {{
    {"currency_code", Kind::Text, 3},
    {"customer_code", Kind::Text, 8},
    {"description", Kind::Text, 20},
    {"new_price", Kind::Number, 0},
    {"price", Kind::Number, 0},
    {"price_end_date", Kind::Date, 0},
    {"price_list", Kind::Text, 3},
    {"price_start_date", Kind::Date, 0},
    {"product_code", Kind::Text, 20},
    {"sequence_number", Kind::Text, 2},
    {"unit_code", Kind::Text, 6},
    {"unit_code_group", Kind::Text, 1},
    {"unit_qty_per_price", Kind::Number, 0},
    {"vat_inclusive_flag", Kind::Text, 1},
}};

// Builds the insert with marks in the order of kColumns. With dollar set they are numbered for
// libpq ("$1, $2, ..."), otherwise they are question marks, which the Command is given for both
// databases.
std::string InsertText(bool dollar) {
  std::string names;
  std::string marks;
  for (size_t i = 0; i < kColumns.size(); ++i) {
    names += (i ? ", " : "") + std::string(kColumns[i].name);
    // The mark's number is the column's index plus one: currency_code, at index 0, becomes $1 and
    // vat_inclusive_flag, at index 13, becomes $14.
    marks += (i ? ", " : "") + (dollar ? "$" + std::to_string(i + 1) : std::string("?"));
  }
  return "insert into price (" + names + ") values (" + marks + ")";
}

// There is no "order by", so the readers may only gather figures that do not depend on the order
// of the rows.
std::string SelectText() {
  std::string names;
  for (size_t i = 0; i < kColumns.size(); ++i) names += (i ? ", " : "") + std::string(kColumns[i].name);
  return "select " + names + " from price";
}

// One row as the engine holds it before it is saved: texts, numbers and dates by column.
struct Row {
  // The three arrays share the column index of kColumns. Only the array that matches a column's
  // kind is read, and the other two keep an empty text, a 0 or a default date at that index.
  std::array<std::string, kColumns.size()> text;
  std::array<double, kColumns.size()> number{};
  std::array<com::Date, kColumns.size()> date{};
};

// The values depend on i alone, so each run inserts the same data. Row 5, for example, has no
// customer code, product "P100005", new price 2.5, price 1.25, flag "N" and the dates 2014-06-01
// to 2014-06-28.
std::vector<Row> MakeRows(int n) {
  std::vector<Row> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Row& r = rows[static_cast<size_t>(i)];
    const bool dated = i % 5 == 0;
    // Fourteen texts in the order of kColumns, with empty ones standing in the places of numbers
    // and dates. The remainders keep the values within the column sizes: i % 100 has at most the
    // two digits sequence_number holds.
    r.text = {"GBP",
              i % 3 == 0 ? "C" + std::to_string(i % 97) : "",
              "Row " + std::to_string(i),
              "",
              "",
              "",
              "STD",
              "",
              "P" + std::to_string(100000 + i),
              std::to_string(i % 100),
              "EACH",
              "A",
              "",
              i % 2 == 0 ? "Y" : "N"};
    // Indexes 3, 4 and 12 are new_price, price and unit_qty_per_price, and 5 and 7 below are the
    // two dates. They must follow any change in the order of kColumns. Halves and quarters are
    // exact in binary, which CheckSame relies on.
    r.number[3] = i * 0.5;
    r.number[4] = i * 0.25;
    r.number[12] = 1;
    // Day 28 exists in every month, and i % 12 keeps the month between 1 and 12.
    r.date[5] = dated ? com::Date::FromYmd(2014, 1 + i % 12, 28) : com::Date();
    r.date[7] = dated ? com::Date::FromYmd(2014, 1 + i % 12, 1) : com::Date();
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

// Seconds from an origin that differs between the two clocks, so only a difference of two calls
// means anything and g_cpuTime must not change between them.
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

// Takes a copy because it sorts, and needs at least one time. Seven runs give times[3]; six would
// give the mean of times[2] and times[3].
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Runs both sides `runs` times, alternating which goes first, the untimed setup before each;
// gives the median time of each side.
std::pair<double, double> Alternate(int runs, const std::function<void()>& setup, const std::function<void()>& ours,
                                    const std::function<void()>& raw) {
  std::vector<double> a;
  std::vector<double> b;
  // The setup runs before the clock is read, so recreating files or emptying the table is not
  // counted.
  auto once = [&setup](const std::function<void()>& side, std::vector<double>& times) {
    setup();
    times.push_back(Seconds(side));
  };
  for (int run = 0; run < runs; ++run) {
    // Even runs start with the raw side, odd runs with ours, so neither side always gets the
    // caches the other has warmed. Of seven runs, raw starts four.
    if (run % 2 == 0) {
      once(raw, b);
      once(ours, a);
    } else {
      once(ours, a);
      once(raw, b);
    }
  }
  // Ours comes first and raw second, the order in which the callers unpack the pair.
  return {Median(a), Median(b)};
}

// --- through the data-access objects, as the engine uses them ---

std::shared_ptr<ado::Command> AdoInsertCommand(const std::shared_ptr<ado::Connection>& c) {
  auto cmd = std::make_shared<ado::Command>();
  cmd->ActiveConnection(c);
  cmd->CommandText(InsertText(false));
  // The parameters are appended in the order of the question marks, so the position of each agrees
  // with its name.
  for (const Column& column : kColumns) {
    const int32_t type = column.kind == Kind::Text     ? ado::adVarChar
                         : column.kind == Kind::Number ? ado::adDouble
                                                       : ado::adDate;
    cmd->AppendParameter(cmd->CreateParameter(column.name, type, column.size));
  }
  // Asks for one prepared statement to serve every Execute, as the raw sides prepare once per
  // insert run.
  cmd->Prepared(true);
  return cmd;
}

// The command is built within the timed work, just as the raw sides prepare their statement there.
// One transaction spans all rows, so the figure holds a single commit.
void AdoInsert(const std::shared_ptr<ado::Connection>& c, const std::vector<Row>& rows) {
  auto cmd = AdoInsertCommand(c);
  c->BeginTrans();
  for (const Row& r : rows) {
    for (size_t i = 0; i < kColumns.size(); ++i) {
      // The look-up by name happens for each value, 14 times per row, and is part of the cost
      // being measured. The reference lets the value be set in place.
      ado::Parameter& p = cmd->Parameters(kColumns[i].name);
      switch (kColumns[i].kind) {
        case Kind::Text: p.Value(r.text[i]); break;
        case Kind::Number: p.Value(r.number[i]); break;
        case Kind::Date: p.Value(r.date[i]); break;
      }
    }
    cmd->Execute();
  }
  c->CommitTrans();
}

Sink AdoRead(const std::shared_ptr<ado::Connection>& c) {
  Sink sink;
  ado::Recordset rs;
  rs.Open(SelectText(), c);
  while (!rs.Eof()) {
    for (const Column& column : kColumns) {
      const com::Variant& v = rs.Fields(column.name).Value();
      switch (column.kind) {
        case Kind::Text:
          // A null adds no characters, as in the raw readers.
          if (const auto s = v.IfString()) sink.chars += s->size();
          break;
        // The three number columns are declared "not null", so no test for null is needed before
        // the conversion.
        case Kind::Number: sink.sum += v.ToDouble(); break;
        case Kind::Date: sink.sum += v.IsNull() ? 0.0 : v.ToDate().Value(); break;
      }
    }
    rs.MoveNext();
  }
  return sink;
}

// --- SQLite, raw ---

void SqliteExec(sqlite3* db, const char* sql) {
  // A failed begin, commit or create would make the timings meaningless, so it ends the program.
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite3: %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
}

sqlite3* RawSqliteOpen(const std::string& file) {
  sqlite3* db = nullptr;
  // The file has just been removed by freshSqlite, so this open has to create it. The caller
  // closes the handle.
  if (sqlite3_open_v2(file.c_str(), &db, ado::detail::SqliteOpenFlags(true), nullptr) != SQLITE_OK) std::exit(1);
  // As the provider sets up each connection.
  sqlite3_extended_result_codes(db, 1);
  // Waits up to 5000 milliseconds for a lock held by another connection before giving up.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void RawSqliteInsert(sqlite3* db, const std::vector<Row>& rows) {
  const std::string insert = InsertText(false);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, insert.c_str(), -1, &s, nullptr);
  SqliteExec(db, "BEGIN");
  // Keeps the date texts alive until the step, because SQLITE_STATIC makes SQLite use the caller's
  // memory without a copy. One slot per column stops the second date of a row from overwriting the
  // first.
  std::array<std::string, kColumns.size()> dates;
  for (const Row& r : rows) {
    for (size_t i = 0; i < kColumns.size(); ++i) {
      // SQLite counts parameters from 1.
      const int at = static_cast<int>(i) + 1;
      switch (kColumns[i].kind) {
        case Kind::Text:
          // The text stays in rows, which outlives the statement, so no copy is needed.
          sqlite3_bind_text(s, at, r.text[i].data(), static_cast<int>(r.text[i].size()), SQLITE_STATIC);
          break;
        case Kind::Number: sqlite3_bind_double(s, at, r.number[i]); break;
        case Kind::Date:
          dates[i] = ado::detail::IsoDateText(r.date[i]);
          sqlite3_bind_text(s, at, dates[i].data(), static_cast<int>(dates[i].size()), SQLITE_STATIC);
          break;
      }
    }
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    // A statement must be reset before its parameters can be bound again. The old bindings remain,
    // but the next row replaces all 14.
    sqlite3_reset(s);
  }
  SqliteExec(db, "COMMIT");
  sqlite3_finalize(s);
}

Sink RawSqliteRead(sqlite3* db) {
  Sink sink;
  const std::string select = SelectText();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, select.c_str(), -1, &s, nullptr);
  // The columns by name, found once for the statement.
  std::array<int, kColumns.size()> at{};
  // Resolves each name to its position before the rows are read, so the row loop works with plain
  // indexes and pays nothing for names.
  for (size_t i = 0; i < kColumns.size(); ++i) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (strcasecmp(sqlite3_column_name(s, c), kColumns[i].name) == 0) at[i] = c;
    }
  }
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (size_t i = 0; i < kColumns.size(); ++i) {
      const int c = at[i];
      switch (kColumns[i].kind) {
        case Kind::Text: {
          // The type is asked before the text is fetched, since a conversion by SQLite would make
          // the reported type unreliable.
          if (sqlite3_column_type(s, c) == SQLITE_NULL) break;
          // SQLite's pointer is good only until the next step or conversion, so the text is
          // copied, which also matches the string a caller would keep.
          const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                 static_cast<size_t>(sqlite3_column_bytes(s, c)));
          sink.chars += text.size();
          break;
        }
        case Kind::Number: sink.sum += sqlite3_column_double(s, c); break;
        case Kind::Date: {
          // A null column gives a null pointer, and a text that is no ISO date gives no date; both
          // add 0.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          const auto date = text != nullptr ? com::Date::FromIso(text) : std::nullopt;
          sink.sum += date ? date->Value() : 0.0;
          break;
        }
      }
    }
  }
  sqlite3_finalize(s);
  return sink;
}

// --- PostgreSQL, raw ---

void PgExec(PGconn* c, const char* sql) { PQclear(PQexec(c, sql)); }

void RawPgInsert(PGconn* c, const std::vector<Row>& rows) {
  // The name lives on the connection until the DEALLOCATE at the end; without that, the next run
  // could not prepare "raw_insert" again. With no types given, the server takes them from the
  // columns.
  PQclear(PQprepare(c, "raw_insert", InsertText(true).c_str(), 0, nullptr));
  PgExec(c, "BEGIN");
  // Owns the converted numbers and dates, since libpq is handed bare pointers that must stay good
  // until the statement has run.
  std::array<std::string, kColumns.size()> texts;
  std::array<const char*, kColumns.size()> values{};
  for (const Row& r : rows) {
    for (size_t i = 0; i < kColumns.size(); ++i) {
      switch (kColumns[i].kind) {
        // Points straight at the row's own text, and "continue" skips the assignment after the
        // switch, which would point at the unused entry of texts.
        case Kind::Text: values[i] = r.text[i].c_str(); continue;
        case Kind::Number: {
          char buffer[32];
          // Seventeen significant digits bring a double back unchanged.
          std::snprintf(buffer, sizeof buffer, "%.17g", r.number[i]);
          texts[i] = buffer;
          break;
        }
        case Kind::Date: texts[i] = ado::detail::IsoDateText(r.date[i]); break;
      }
      values[i] = texts[i].c_str();
    }
    // Without lengths and formats, libpq takes each value as zero-terminated text.
    PGresult* res =
        PQexecPrepared(c, "raw_insert", static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) std::abort();
    PQclear(res);
  }
  PgExec(c, "COMMIT");
  PgExec(c, "DEALLOCATE raw_insert");
}

Sink RawPgRead(PGconn* link) {
  Sink sink;
  PQclear(PQprepare(link, "raw_select", SelectText().c_str(), 0, nullptr));
  // The whole result arrives in client memory before the first row is read.
  PGresult* res = PQexecPrepared(link, "raw_select", 0, nullptr, nullptr, nullptr, 0);
  std::array<int, kColumns.size()> at{};
  // The position of each column is found once per result, as in RawSqliteRead.
  for (size_t i = 0; i < kColumns.size(); ++i) at[i] = PQfnumber(res, kColumns[i].name);
  const int n = PQntuples(res);
  for (int r = 0; r < n; ++r) {
    for (size_t i = 0; i < kColumns.size(); ++i) {
      const int c = at[i];
      // A null adds nothing to either figure, whatever the column's kind.
      if (PQgetisnull(res, r, c)) continue;
      switch (kColumns[i].kind) {
        case Kind::Text: {
          const std::string text(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c)));
          sink.chars += text.size();
          break;
        }
        case Kind::Number: sink.sum += std::strtod(PQgetvalue(res, r, c), nullptr); break;
        case Kind::Date: {
          const auto date = com::Date::FromIso(PQgetvalue(res, r, c));
          sink.sum += date ? date->Value() : 0.0;
          break;
        }
      }
    }
  }
  PQclear(res);
  PgExec(link, "DEALLOCATE raw_select");
  return sink;
}

// The value is our time divided by the raw time, and the target is met when the value is not above
// it.
struct Ratio {
  std::string name;
  double value;
  double target;
};

// The short name goes to the RATIO line and "what" to the readable one. With 1.2 s against 1.0 s
// the ratio is 1.20, which meets a target of 1.3.
Ratio Report(const char* name, const char* what, double ours, double raw, double target) {
  const double ratio = ours / raw;
  std::printf("%-22s ado %8.3f s   raw %8.3f s   ratio %5.2f (target <= %.1f)%s\n", what, ours, raw, ratio, target,
              ratio <= target ? "" : "  ABOVE TARGET");
  return {name, ratio, target};
}

void CheckSame(const char* provider, const Sink& a, const Sink& b) {
  // The sums can be compared exactly: prices are multiples of a quarter and the dates are whole
  // days, so adding them in any order loses nothing.
  if (a.chars != b.chars || a.sum != b.sum) {
    std::printf("%s: the two readers disagree (%zu %.1f, %zu %.1f)\n", provider, a.chars, a.sum, b.chars, b.sum);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  // At least five runs are made, so an argument of 3 still gives 5.
  const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::vector<Row> rows = MakeRows(n);
  std::printf("%d price rows of %zu columns, %d alternating runs, median of each side\n", n, kColumns.size(), runs);
  std::vector<Ratio> ratios;

  // SQLite: a file of its own for each side, in memory-backed storage where there is some, so
  // that the disk's flushes (shared with whatever else runs) do not drown the difference.
  std::string pattern =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm/ado-bench-XXXXXX" : "/tmp/ado-bench-XXXXXX";
  // mkdtemp writes the name it chose over the X characters, hence the modifiable string.
  char* folder = ::mkdtemp(pattern.data());
  if (folder == nullptr) return 1;
  const std::string adoFile = std::string(folder) + "/ado.db";
  const std::string rawFile = std::string(folder) + "/raw.db";
  // The variable shares its name with the namespace, but a name before "::" is looked up only
  // among namespaces and types, so ado::Connection still works.
  auto ado = std::make_shared<ado::Connection>();
  sqlite3* raw = nullptr;
  // Gives both sides new files with an empty table. Both connections close before their files are
  // removed; on the first call there is no raw handle yet.
  auto freshSqlite = [&] {
    ado->Close();
    if (raw != nullptr) sqlite3_close(raw);
    std::filesystem::remove(adoFile);
    std::filesystem::remove(rawFile);
    ado->Open("Provider=SQLite;Data Source=" + adoFile, ado::OpenMode::CreateIfMissing);
    ado->Execute(kCreate);
    raw = RawSqliteOpen(rawFile);
    SqliteExec(raw, kCreate);
  };
  const auto [adoInsert, rawInsert] = Alternate(
      runs, freshSqlite, [&] { AdoInsert(ado, rows); }, [&] { RawSqliteInsert(raw, rows); });
  // The setup ran before the last timed insert too, so one of the two files is empty at this
  // point. Both are made anew and filled once for the readers.
  freshSqlite();
  AdoInsert(ado, rows);
  RawSqliteInsert(raw, rows);
  Sink a;
  Sink b;
  // Reading changes nothing, so no setup is needed; a and b keep the sums of the last run for the
  // comparison.
  const auto [adoRead, rawRead] = Alternate(
      runs, [] {}, [&] { a = AdoRead(ado); }, [&] { b = RawSqliteRead(raw); });
  CheckSame("SQLite", a, b);
  std::printf("(SQLite: processor time of this process; PostgreSQL: wall time)\n");
  ratios.push_back(Report("sqlite_insert", "SQLite insert", adoInsert, rawInsert, 1.3));
  ratios.push_back(Report("sqlite_read", "SQLite read", adoRead, rawRead, 1.5));
  ado->Close();
  sqlite3_close(raw);
  std::filesystem::remove_all(folder);

  const char* pg = std::getenv("PRICESHEET_TEST_PG");
  if (pg == nullptr || *pg == '\0') {
    std::printf("PostgreSQL skipped: PRICESHEET_TEST_PG is not set\n");
  } else {
    // Must come before the first timed PostgreSQL work, as the server's share does not appear in
    // this process's processor time.
    g_cpuTime = false;
    // A separate connection creates and drops the database, because PostgreSQL does not drop the
    // one a session is connected to.
    auto admin = std::make_shared<ado::Connection>();
    admin->Open(pg);
    // The process number keeps two benchmarks on one server apart.
    const std::string name = "ado_bench_" + std::to_string(::getpid());
    admin->Execute("CREATE DATABASE " + name);
    auto cs = ado::ConnectionString::Parse(pg);
    cs.Set("Database", name);
    auto pgAdo = std::make_shared<ado::Connection>();
    pgAdo->Open(cs.Text());
    // Names and values pair up by position, and a null ends both lists.
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const std::string host = cs.GetOr("Host", "");
    const std::string port = cs.GetOr("Port", "5432");
    const std::string user = cs.GetOr("User ID", "");
    const char* values[] = {host.c_str(), port.c_str(), name.c_str(), user.c_str(), nullptr};
    PGconn* pgRaw = PQconnectdbParams(keys, values, 0);
    // libpq returns a handle even when the connection failed, so the status has to be asked.
    if (PQstatus(pgRaw) != CONNECTION_OK) {
      std::printf("PostgreSQL: %s\n", PQerrorMessage(pgRaw));
      return 1;
    }
    pgAdo->Execute(kCreate);
    // Both sides insert into the same table here, so it is emptied before each of them.
    auto truncate = [&] { pgAdo->Execute("truncate price"); };
    const auto [pgAdoInsert, pgRawInsert] = Alternate(
        runs, truncate, [&] { AdoInsert(pgAdo, rows); }, [&] { RawPgInsert(pgRaw, rows); });
    // The last timed insert left its rows behind; without this the readers would find 2n rows.
    truncate();
    AdoInsert(pgAdo, rows);
    const auto [pgAdoRead, pgRawRead] = Alternate(
        runs, [] {}, [&] { a = AdoRead(pgAdo); }, [&] { b = RawPgRead(pgRaw); });
    CheckSame("PostgreSQL", a, b);
    ratios.push_back(Report("postgres_insert", "PostgreSQL insert", pgAdoInsert, pgRawInsert, 1.3));
    ratios.push_back(Report("postgres_read", "PostgreSQL read", pgAdoRead, pgRawRead, 1.5));
    PQfinish(pgRaw);
    pgAdo->Close();
    admin->Execute("DROP DATABASE " + name + " WITH (FORCE)");
  }
  bool met = true;
  for (const Ratio& r : ratios) {
    std::printf("RATIO %s %.2f %.1f\n", r.name.c_str(), r.value, r.target);
    // The unrounded value decides: 1.304 prints as 1.30 and still misses a target of 1.3. One miss
    // makes the exit status 1.
    met = met && r.value <= r.target;
  }
  return met ? 0 : 1;
}
