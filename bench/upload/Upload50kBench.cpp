// The upload of ten sales lists of 5,000 rows (the 50k data set) into a company that already
// holds them, with --existing update, timed as a person runs it: the pricesheet program as a
// process of its own (start-up, opening the workbook and all), on a fresh copy of the stored
// company each run. Against, in the same run and in turn:
//   (a) the floor: our xlsx reader loading the same workbook, then raw sqlite3 making one point
//       look-up per distinct product, customer and unit, and the same delete and prepared
//       inserts in one transaction per list;
//   (b) upload_50k.py beside this file: openpyxl (read-only) and sqlite3 checking the same rows
//       the same way and writing the same rows;
//   (c) on PostgreSQL (the server named by PRICESHEET_TEST_PG, as the tests find it): the same
//       upload into a company of the same data, against libpq making the same look-ups and
//       inserts in pipeline mode.
// Every subject and baseline is checked once to leave the same price table behind.
//   bench_upload_50k [rounds = 5]

#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/DataSet50k.h"
#include "bench/support/Timing.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"
#include "platform/xlsx/Document.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = PRICESHEET_BINARY_DIR;
const fs::path kSource = PRICESHEET_SOURCE_DIR;
// Day zero of the COM date type, as the price table holds it in the date columns of undated rows
// and list headers.
constexpr const char* kZeroDate = "1899-12-30";

// Ends the run through the handlers in main, which print the message and keep the files;
// PostgresRatios catches it on the way to drop its databases.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// Runs a program with its output in a log file; fails with the log when it does not exit 0.
void RunProgram(const std::vector<std::string>& args, const fs::path& log) {
  // The array points into the strings of args, which the caller keeps alive for the whole call.
  // posix_spawn takes non-const pointers and finds the end of the array by the null.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 reads from /dev/null, so a program that asks for input gets end of file instead
  // of waiting. The actions run in the order added: descriptor 1 must be the log before 2 is made
  // a copy of it, or errors would miss the log.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument has to be a path to the program. It
  // returns the error number itself, with 0 for success.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) Fail("cannot start " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status, so WIFEXITED is tested first and that case
  // counts as a failure too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    Fail(args[0] + " failed:\n" + text.str());
  }
}

// The rows an update of the 50k data set leaves in a list: the header, then each sheet line over
// the stored row of its product, customer and dates (the stored rows' unit group and quantity
// are empty), an undated line without a sequence number and its dated one numbered "00".
struct Row {
  // Dates are kept as ISO text, the form in which both baselines bind them.
  std::string customer, product, start, end, sequence, unit;
  double price;
};

std::vector<Row> ListRows(int list) {
  std::vector<Row> rows;
  for (int r = 0; r < bench::k50kRows; ++r) {
    const bench::SalesLine line = bench::GeneratedSalesLine(list, r, bench::k50kStockItems, bench::k50kCustomers);
    const bool dated = !line.start.IsZero();
    // The fields are filled by position, and customer comes before product here, the other way
    // round from SalesLine. Row 9 of list 0 becomes "BC0009", "BP000033", "2025-10-01",
    // "2025-10-28", "00", "KG", 10.8.
    rows.push_back({line.customer, line.product, dated ? line.start.ToIso() : kZeroDate,
                    dated ? line.end.ToIso() : kZeroDate, dated ? "00" : "", line.unit, line.price});
  }
  return rows;
}

// Sets, so that each code is looked up once however many rows use it.
struct Codes {
  std::set<std::string> products, customers, units;
};

// The lists differ in price only, so ten lists hold no more codes than one. Of 5,000 rows, the 500
// dated ones repeat the product before them, leaving 4,500 products; with 1,800 customers and 6
// units that makes 6,306 look-ups for 50,000 rows.
Codes DistinctCodes(const std::vector<std::vector<Row>>& lists) {
  Codes codes;
  for (const auto& rows : lists) {
    for (const Row& r : rows) {
      codes.products.insert(r.product);
      codes.customers.insert(r.customer);
      codes.units.insert(r.unit);
    }
  }
  return codes;
}

// Stops after "values" because the placeholders differ: SQLite gets question marks, PostgreSQL $1
// to $14. The 14 columns stand in the order in which both baselines bind their values.
constexpr const char* kInsert =
    "insert into sop_price_list (currency_code, customer_code, description, new_price, price, price_end_date, "
    "price_list, price_start_date, product_code, sequence_number, unit_code, unit_code_group, unit_qty_per_price, "
    "vat_inclusive_flag) values ";
// The look-ups likewise end before the placeholder, which each baseline appends in its own style.
constexpr const char* kProductLookup =
    "select product, description, price, unit_code, standard_cost from stock_items where product = ";
constexpr const char* kCustomerLookup = "select customer, name from customers where customer = ";
constexpr const char* kUnitLookup = "select unit_code from units where unit_code = ";

// ---- SQLite -----------------------------------------------------------------------------------

void Check(sqlite3* db, int rc, const char* what) {
  // sqlite3_step reports success as a row or as done, the other calls as OK, so one check can
  // serve them all.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The caller owns the statement and has to finalize it before closing the database.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  Check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), "prepare");
  return s;
}

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the string must live
  // until the statement has been stepped. Parameters count from 1.
  sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool LookUp(sqlite3_stmt* s, const std::string& code) {
  // A statement that has been stepped refuses new bindings until it is reset. One step is enough,
  // as only the presence of a row matters; any other outcome, an error included, gives false.
  sqlite3_reset(s);
  BindText(s, 1, code);
  return sqlite3_step(s) == SQLITE_ROW;
}

void UploadRawSqlite(const fs::path& book, const fs::path& file, const std::vector<std::vector<Row>>& lists) {
  // The workbook is loaded for the cost of reading it; the rows written below come from lists,
  // worked out before the clock started.
  if (!xlsx::Document::Open(book)) Fail("cannot read " + book.string());
  sqlite3* db = nullptr;
  // Without the create flag a missing copy fails here instead of becoming an empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    Fail("cannot open " + file.string());
  sqlite3_stmt* products = Prepare(db, std::string(kProductLookup) + "?");
  sqlite3_stmt* customers = Prepare(db, std::string(kCustomerLookup) + "?");
  sqlite3_stmt* units = Prepare(db, std::string(kUnitLookup) + "?");
  const Codes codes = DistinctCodes(lists);
  for (const std::string& c : codes.products) LookUp(products, c);
  for (const std::string& c : codes.customers) {
    if (!LookUp(customers, c)) Fail("customer " + c + " not found");
  }
  for (const std::string& c : codes.units) {
    if (!LookUp(units, c)) Fail("unit " + c + " not found");
  }
  sqlite3_stmt* remove = Prepare(db, "delete from sop_price_list where price_list = ?");
  sqlite3_stmt* insert = Prepare(db, std::string(kInsert) + "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // A named string, since BindText leaves SQLite holding a pointer to it until the insert is
  // stepped.
  const std::string empty;
  const auto row = [&](const std::string& currency, const std::string& customer, const std::string& description,
                       double price, const std::string& end, const std::string& list, const std::string& start,
                       const std::string& product, const std::string& sequence, const std::string& unit,
                       const std::string& vat) {
    // The one prepared insert serves every row, and has to be reset before each new set of values.
    // The binding numbers follow the columns of kInsert, so the arguments of this lambda are in
    // that order too, less the constant ones.
    sqlite3_reset(insert);
    BindText(insert, 1, currency);
    BindText(insert, 2, customer);
    BindText(insert, 3, description);
    sqlite3_bind_double(insert, 4, 0);
    sqlite3_bind_double(insert, 5, price);
    BindText(insert, 6, end);
    BindText(insert, 7, list);
    BindText(insert, 8, start);
    BindText(insert, 9, product);
    BindText(insert, 10, sequence);
    BindText(insert, 11, unit);
    BindText(insert, 12, empty);
    sqlite3_bind_double(insert, 13, 0);
    BindText(insert, 14, vat);
    Check(db, sqlite3_step(insert), "insert");
  };
  for (size_t l = 0; l < lists.size(); ++l) {
    const std::string code = bench::GeneratedListCode(static_cast<int>(l));
    // Each list has a transaction of its own around the delete and the inserts, so the old rows of
    // a list go and its new rows come in a single commit.
    Check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), "begin");
    sqlite3_reset(remove);
    BindText(remove, 1, code);
    Check(db, sqlite3_step(remove), "delete");
    // The header row: currency and description, price 0, zero dates, and no customer, product,
    // unit or VAT flag.
    row("GBP", empty, "Bench list " + std::to_string(l + 1), 0, kZeroDate, code, kZeroDate, empty, empty, empty, empty);
    for (const Row& r : lists[l]) {
      row(empty, r.customer, empty, r.price, r.end, code, r.start, r.product, r.sequence, r.unit, "N");
    }
    Check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), "commit");
  }
  // Statements go first, because sqlite3_close refuses to close a database that still has some.
  for (sqlite3_stmt* s : {products, customers, units, remove, insert}) sqlite3_finalize(s);
  sqlite3_close(db);
}

// The order makes dumps comparable whatever the order of insertion. Within a list, the product and
// customer of a dated row occur twice, and the sequence number settles which comes first: the
// empty one, then "00".
constexpr const char* kDump =
    "select currency_code, customer_code, description, new_price, price, price_end_date, price_list, "
    "price_start_date, product_code, sequence_number, unit_code, unit_code_group, unit_qty_per_price, "
    "vat_inclusive_flag from sop_price_list order by price_list, product_code, customer_code, sequence_number";

// The price table as text, one row a line, for comparing what two uploads left behind.
std::string DumpSqlite(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    Fail("cannot open " + file.string());
  sqlite3_stmt* s = Prepare(db, kDump);
  std::string text;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      // A null column gives a null pointer and is written as NULL, so the comparison tells it from
      // empty text.
      const unsigned char* v = sqlite3_column_text(s, i);
      text += (v ? reinterpret_cast<const char*>(v) : "NULL") + std::string("|");
    }
    text += '\n';
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return text;
}

// ---- PostgreSQL -------------------------------------------------------------------------------

// Opens a libpq connection on the server of an ADO connection string, to one of its databases.
PGconn* ConnectPg(const std::string& connectionString, const std::string& database) {
  // Only the keys present in the ADO string are passed on; libpq falls back on its own defaults
  // for the rest. The database is the one asked for, whatever the string names.
  const auto cs = ado::ConnectionString::Parse(connectionString);
  std::vector<std::string> keys, values;
  for (const auto& [key, libpq] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Host", "host"}, {"Port", "port"}, {"User ID", "user"}, {"Password", "password"}}) {
    if (auto v = cs.Get(key)) {
      keys.emplace_back(libpq);
      values.push_back(*v);
    }
  }
  keys.emplace_back("dbname");
  values.push_back(database);
  // The pointers are taken once keys and values have stopped growing, as a vector that reallocates
  // moves its strings and would leave earlier pointers dangling. Both arrays must end in a null.
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(conn) != CONNECTION_OK) Fail(std::string("cannot connect: ") + PQerrorMessage(conn));
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
  return conn;
}

void ExecPg(PGconn* conn, const std::string& sql) {
  PGresult* res = PQexec(conn, sql.c_str());
  const auto status = PQresultStatus(res);
  // The message belongs to the result, so it is copied before PQclear frees it.
  const std::string message = PQresultErrorMessage(res);
  PQclear(res);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(sql + ": " + message);
}

// Reads every result of a pipeline up to its sync; returns the rows found by the queries.
int DrainPipeline(PGconn* conn) {
  // Counts the queries that found something, not their rows. Only the result of a sync ends the
  // loop, so PQpipelineSync must have been called before; a null merely separates one query from
  // the next.
  int found = 0;
  for (;;) {
    PGresult* res = PQgetResult(conn);
    if (res == nullptr) continue;  // the end of one query's results
    const auto status = PQresultStatus(res);
    if (status == PGRES_PIPELINE_SYNC) {
      PQclear(res);
      return found;
    }
    if (status == PGRES_TUPLES_OK) found += PQntuples(res) > 0 ? 1 : 0;
    const std::string message = PQresultErrorMessage(res);
    PQclear(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail("pipeline: " + message);
  }
}

void SendPg(PGconn* conn, const char* statement, const std::vector<const char*>& values) {
  // With no lengths or formats given, libpq takes every value as null-terminated text, and the
  // final 0 asks for results as text. The call only queues the statement; errors of the server
  // show up in DrainPipeline.
  if (!PQsendQueryPrepared(conn, statement, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0)) {
    Fail(std::string("send: ") + PQerrorMessage(conn));
  }
}

void UploadRawPg(const fs::path& book, const std::string& connectionString, const std::string& database,
                 const std::vector<std::vector<Row>>& lists) {
  if (!xlsx::Document::Open(book)) Fail("cannot read " + book.string());
  PGconn* conn = ConnectPg(connectionString, database);
  for (const auto& [name, sql] : std::initializer_list<std::pair<const char*, std::string>>{
           {"product", std::string(kProductLookup) + "$1"},
           {"customer", std::string(kCustomerLookup) + "$1"},
           {"unit", std::string(kUnitLookup) + "$1"},
           {"remove", "delete from sop_price_list where price_list = $1"},
           {"insert", std::string(kInsert) + "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"}}) {
    // No parameter types are given, so the server infers them from the columns; that is how text
    // can be sent for prices and dates. PQprepare waits for its answer, which pipeline mode does
    // not allow, so the statements are prepared before entering it.
    PGresult* res = PQprepare(conn, name, sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    if (!ok) Fail(std::string("prepare: ") + PQerrorMessage(conn));
  }
  if (!PQenterPipelineMode(conn)) Fail("no pipeline mode");
  const Codes codes = DistinctCodes(lists);
  for (const std::string& c : codes.products) SendPg(conn, "product", {c.c_str()});
  for (const std::string& c : codes.customers) SendPg(conn, "customer", {c.c_str()});
  for (const std::string& c : codes.units) SendPg(conn, "unit", {c.c_str()});
  // All look-ups go out before the first answer is read, so they share one wait instead of taking
  // a round trip each.
  PQpipelineSync(conn);
  const int found = DrainPipeline(conn);
  // Each code must have been found once: 6,306 for the full data set.
  if (found != static_cast<int>(codes.products.size() + codes.customers.size() + codes.units.size())) {
    Fail("look-ups found " + std::to_string(found) + " codes");
  }
  for (size_t l = 0; l < lists.size(); ++l) {
    const std::string code = bench::GeneratedListCode(static_cast<int>(l));
    const std::string description = "Bench list " + std::to_string(l + 1);
    // Sent with the parameter form though it has none, to stay within the extended query protocol
    // that pipeline mode calls for.
    PQsendQueryParams(conn, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0);
    SendPg(conn, "remove", {code.c_str()});
    SendPg(conn, "insert",
           {"GBP", "", description.c_str(), "0", "0", kZeroDate, code.c_str(), kZeroDate, "", "", "", "", "0", ""});
    std::vector<std::string> prices;
    prices.reserve(lists[l].size());
    for (const Row& r : lists[l]) {
      char price[32];
      // Seventeen significant digits bring a double back exactly, so the server stores the same
      // price that the upload computed from, even for discounted ones such as 10.8 that have no
      // exact binary form.
      std::snprintf(price, sizeof price, "%.17g", r.price);
      prices.emplace_back(price);
      SendPg(conn, "insert",
             {"", r.customer.c_str(), "", "0", prices.back().c_str(), r.end.c_str(), code.c_str(), r.start.c_str(),
              r.product.c_str(), r.sequence.c_str(), r.unit.c_str(), "", "0", "N"});
    }
    PQsendQueryParams(conn, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0);
    // One sync a list: the delete, the 5,001 inserts and the transaction's begin and commit are
    // answered together, and the drain reports a failure before the next list starts.
    PQpipelineSync(conn);
    DrainPipeline(conn);
  }
  PQexitPipelineMode(conn);
  PQfinish(conn);
}

std::string DumpPg(const std::string& connectionString, const std::string& database) {
  PGconn* conn = ConnectPg(connectionString, database);
  // the dates and prices as SQLite's dump gives them
  std::string sql = kDump;
  // Turns ", price_end_date" into ", to_char(price_end_date, 'YYYY-MM-DD')", and the start date
  // likewise. The search includes the comma and finds the first match, in the select list; the
  // order by clause names neither column.
  for (const char* column : {"price_end_date", "price_start_date"}) {
    const std::string from = std::string(", ") + column;
    sql.replace(sql.find(from), from.size(), std::string(", to_char(") + column + ", 'YYYY-MM-DD')");
  }
  PGresult* res = PQexec(conn, sql.c_str());
  if (PQresultStatus(res) != PGRES_TUPLES_OK) Fail(std::string("dump: ") + PQresultErrorMessage(res));
  std::string text;
  for (int r = 0; r < PQntuples(res); ++r) {
    for (int c = 0; c < PQnfields(res); ++c) {
      text += (PQgetisnull(res, r, c) ? "NULL" : PQgetvalue(res, r, c)) + std::string("|");
    }
    text += '\n';
  }
  PQclear(res);
  PQfinish(conn);
  return text;
}

// ---- the runs ---------------------------------------------------------------------------------

// Fails, with both tables written beside the data set, when a baseline left another table.
void ExpectSameTable(const fs::path& dir, const std::string& ours, const std::string& theirs, const std::string& who) {
  // The name in who becomes a file name as well as part of the message. The two dumps outlast the
  // run because main removes the directory only on success.
  if (ours == theirs) return;
  std::ofstream(dir / "ours.txt") << ours;
  std::ofstream(dir / (who + ".txt")) << theirs;
  Fail(who + " left another price table than ours: see ours.txt and " + who + ".txt");
}

// Paths of one run, all under dir: the settings home given to the program, the workbook, and the
// stored company that is copied and never uploaded into.
struct Setup {
  fs::path dir, home, book, stored;
};

std::vector<std::string> UploadCommand(const Setup& s, const std::string& erp) {
  // Only the target differs between SQLite and PostgreSQL, so both time the same command. The
  // program is given by its full path, as RunProgram needs.
  return {(kBinary / "bin" / "pricesheet").string(),
          "--home",
          s.home.string(),
          "upload",
          s.book.string(),
          "--erp",
          erp,
          "--existing",
          "update",
          "--missing",
          "accept-all",
          "--no-input"};
}

// Alternates the subject with each baseline, every one on a fresh copy made untimed before it;
// the medians, subject first.
std::vector<double> Alternate(int rounds, const std::vector<std::function<void()>>& prepare,
                              const std::vector<std::function<void()>>& run) {
  // prepare[k] belongs to run[k], so the two vectors must match in length and order. Each round
  // runs every entry once, which spreads a slow spell of the machine over all of them.
  std::vector<std::vector<double>> seconds(run.size());
  for (int i = 0; i < std::max(rounds, 5); ++i) {
    for (size_t k = 0; k < run.size(); ++k) {
      prepare[k]();
      seconds[k].push_back(bench::SecondsOf(run[k]));
    }
  }
  std::vector<double> medians;
  for (auto& s : seconds) medians.push_back(bench::Median(s));
  return medians;
}

std::vector<bench::Ratio> SqliteRatios(const Setup& s, int rounds, const std::vector<std::vector<Row>>& lists) {
  const fs::path ours = s.dir / "ours.db", floor = s.dir / "floor.db", script = s.dir / "script.db";
  const auto fresh = [&](const fs::path& copy) {
    // The path is captured by value because the closure outlives the parameter. Each round
    // overwrites the file that the last upload changed; without that option the second copy would
    // throw.
    return [&s, copy] { fs::copy_file(s.stored, copy, fs::copy_options::overwrite_existing); };
  };
  const std::vector<std::string> upload = UploadCommand(s, ours.string());
  const std::vector<std::string> python = {
      "/usr/bin/python3", (kSource / "bench" / "upload" / "upload_50k.py").string(), s.book.string(), script.string()};
  const std::vector<std::function<void()>> prepare = {fresh(ours), fresh(floor), fresh(script)};
  const std::vector<std::function<void()>> run = {[&] { RunProgram(upload, s.dir / "ours.log"); },
                                                  [&] { UploadRawSqlite(s.book, floor, lists); },
                                                  [&] { RunProgram(python, s.dir / "script.log"); }};
  // Once untimed: all three must leave the same table.
  for (size_t k = 0; k < run.size(); ++k) {
    // Same preparation as in the timed rounds, so the tables compared below are what those rounds
    // produce too.
    prepare[k]();
    run[k]();
  }
  const std::string expected = DumpSqlite(ours);
  ExpectSameTable(s.dir, expected, DumpSqlite(floor), "raw_sqlite3");
  ExpectSameTable(s.dir, expected, DumpSqlite(script), "script");
  const auto t = Alternate(rounds, prepare, run);
  std::printf("SQLite, 10 lists x 5,000 rows, --existing update, median of %d:\n", std::max(rounds, 5));
  std::printf("  pricesheet upload (process):           %8.1f ms\n", t[0] * 1e3);
  std::printf("  (a) xlsx reader + raw sqlite3:         %8.1f ms\n", t[1] * 1e3);
  std::printf("  (b) openpyxl + sqlite3 script:         %8.1f ms\n", t[2] * 1e3);
  // Subject time over baseline time, with the highest ratio that passes: 300 ms against a floor of
  // 200 ms is 1.5 and just meets the first target, while the script has to take at least ten times
  // as long as the upload.
  return {{"upload_50k", t[0] / t[1], 1.5}, {"upload_50k_script", t[0] / t[2], 0.1}};
}

std::vector<bench::Ratio> PostgresRatios(const Setup& s, int rounds, const std::vector<std::vector<Row>>& lists) {
  const char* server = std::getenv("PRICESHEET_TEST_PG");
  // An empty variable counts as unset. No ratios are returned, so a skipped part cannot fail the
  // run.
  if (server == nullptr || *server == '\0') {
    std::printf("PostgreSQL: skipped, PRICESHEET_TEST_PG is not set (source <(scripts/postgres start))\n");
    return {};
  }
  // The process id keeps the databases of runs at the same time apart.
  const std::string base = "bench_up50k_" + std::to_string(getpid());
  const std::string stored = base + "_stored", ours = base + "_ours", floor = base + "_floor";
  // A database cannot be dropped over a connection to itself, so this one goes to another database
  // and stays open until the last drop.
  PGconn* admin = ConnectPg(server, ado::ConnectionString::Parse(server).GetOr("Database", "postgres"));
  // Works at any stage of a failure: "if exists" passes over what was not created yet, and "force"
  // ends sessions still connected.
  const auto drop = [&] {
    for (const std::string& db : {ours, floor, stored})
      ExecPg(admin, "drop database if exists " + db + " with (force)");
  };
  const auto at = [&](const std::string& database) {
    auto cs = ado::ConnectionString::Parse(server);
    cs.Set("Database", database);
    return cs.Text();
  };
  try {
    ExecPg(admin, "create database " + stored);
    bench::Write50kErp(at(stored));
    const auto fresh = [&](const std::string& copy) {
      return [&, copy] {
        ExecPg(admin, "drop database if exists " + copy + " with (force)");
        // PostgreSQL copies a template only while no other session is connected to it, so
        // Write50kErp has to have closed its connection by now.
        ExecPg(admin, "create database " + copy + " template " + stored);
      };
    };
    const std::vector<std::string> upload = UploadCommand(s, at(ours));
    const std::vector<std::function<void()>> prepare = {fresh(ours), fresh(floor)};
    const std::vector<std::function<void()>> run = {[&] { RunProgram(upload, s.dir / "ours_pg.log"); },
                                                    [&] { UploadRawPg(s.book, server, floor, lists); }};
    for (size_t k = 0; k < run.size(); ++k) {
      prepare[k]();
      run[k]();
    }
    // Both dumps come from PostgreSQL, so number formatting is the same on either side.
    ExpectSameTable(s.dir, DumpPg(server, ours), DumpPg(server, floor), "libpq");
    const auto t = Alternate(rounds, prepare, run);
    std::printf("PostgreSQL, the same upload, median of %d:\n", std::max(rounds, 5));
    std::printf("  pricesheet upload (process):           %8.1f ms\n", t[0] * 1e3);
    std::printf("  (c) xlsx reader + libpq pipeline:      %8.1f ms\n", t[1] * 1e3);
    drop();
    PQfinish(admin);
    return {{"upload_50k_pg", t[0] / t[1], 1.5}};
  } catch (...) {
    // The databases live on the server, where removing the run's directory would not reach them,
    // so they are dropped here before the error goes on to main.
    drop();
    PQfinish(admin);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0, which the timing loops raise to their minimum of 5.
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const char* tmp = std::getenv("TMPDIR");
  Setup s;
  s.dir = fs::path(tmp ? tmp : "/tmp") / ("bench_upload_50k." + std::to_string(getpid()));
  s.home = s.dir / "home";
  s.book = s.dir / "prices50k.xlsx";
  s.stored = s.dir / "erp.db";
  try {
    fs::create_directories(s.dir);
    // the range component lays out the generated sheet; setup registers what the program uses
    registry::Store::SetHome(s.dir / "generator");
    // Goes into the generator's own home, set just above, and must come before the workbook is
    // written. The program under test gets a separate home, filled by its setup command.
    com::ClassRegistry::RegisterServer(kBinary / "lib" / "RangeKit.so");
    bench::Write50kErp("Provider=SQLite;Data Source=" + s.stored.string());
    bench::Write50kWorkbook(s.book);
    RunProgram({(kBinary / "bin" / "pricesheet").string(), "--home", s.home.string(), "setup"}, s.dir / "setup.log");
    std::vector<std::vector<Row>> lists;
    // Worked out once, outside the timed runs, and shared by the SQLite and PostgreSQL baselines.
    for (int l = 0; l < bench::k50kLists; ++l) lists.push_back(ListRows(l));
    std::vector<bench::Ratio> ratios = SqliteRatios(s, rounds, lists);
    for (const bench::Ratio& r : PostgresRatios(s, rounds, lists)) ratios.push_back(r);
    // Reached only when every upload ran and left the same table. A missed target still removes
    // the files and shows in the exit status alone.
    fs::remove_all(s.dir);
    return bench::PrintRatios(ratios);
  } catch (const com::Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.Source().c_str(), e.Description().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  // Only a caught error leads here; the logs and dumps in the directory help to trace it.
  std::fprintf(stderr, "(the files are left in %s)\n", s.dir.c_str());
  return 1;
}
