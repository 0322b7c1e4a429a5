// The download at the size real price lists reach: the ten lists of the 50k data set downloaded
// into the empty layout and saved, by the pricesheet program as a person runs it (a process on
// a fresh copy of the book, so start-up, the workbook's open and its save all count), against
// the floor the parts underneath allow: the same rows read with raw sqlite3 (or libpq) and the
// same cells written with libxlsxwriter. Both outputs are read back and compared cell by cell
// before anything is timed. Then the collation of 60 lists at N and 4N rows, and the peak
// memory of a download and an upload per cell of the sheet.
//
//   bench_download_50k [rounds = 5]
//
// PostgreSQL runs when PRICESHEET_TEST_PG names a server (source <(scripts/postgres start)).

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/download/Collation.h"
#include "bench/support/DataSet50k.h"
#include "bench/support/Timing.h"
#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Date.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"
#include "platform/xlsx/Area.h"
#include "platform/xlsx/Document.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/Sheet.h"

namespace fs = std::filesystem;

namespace {

// The standard layout of the data set with only the list headers filled (code, currency,
// description): what a person downloads into.
void WriteEmptyLayout(const fs::path& file) { bench::Write50kLayout(file, false); }

const fs::path kBin = fs::path(PRICESHEET_BINARY_DIR) / "bin";

// ---- processes ------------------------------------------------------------------------------

// Runs a command line; throws with its output when it fails.
std::string Run(const std::string& command) {
  std::string output;
  // Error output joins the same pipe, so the exception text contains it. PeakBytes depends on this
  // too, because the time program reports on the error stream.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose waits for the command to end, so a timed Run covers the whole life of the process. Any
  // status but 0 counts as a failure.
  const int status = ::pclose(pipe);
  if (status != 0) throw std::runtime_error(command + " failed:\n" + output);
  return output;
}

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Paths of one run, all below dir: the settings home, the SQLite company, the layout that
// downloads are copied from and the filled workbook that is uploaded.
struct Setup {
  fs::path dir, home, erp, empty, book50k;
};

// erp is either the path of a SQLite file or a whole connection string; the quoting keeps its
// spaces and semicolons away from the shell.
std::string DownloadCommand(const Setup& s, const fs::path& book, const std::string& erp) {
  return Quoted((kBin / "pricesheet").string()) + " --home " + Quoted(s.home.string()) + " --no-input download " +
         Quoted(book.string()) + " --erp " + Quoted(erp) + " --refresh";
}

// Starts from a new copy of the empty layout, so no round finds the rows of the round before. The
// copy is part of the time measured.
void Download(const Setup& s, const fs::path& book, const std::string& erp) {
  fs::copy_file(s.empty, book, fs::copy_options::overwrite_existing);
  Run(DownloadCommand(s, book, erp));
}

// ---- the sheet a download writes --------------------------------------------------------------

// The standard layout of the data set: common columns A to F, then six columns per list
// (start date, end date, price, new price, VAT, unit) from G; list headers in rows 1 to 3 of
// the end-date column, data from row 6.
constexpr int kFirstDataRow = 6;
// List 0 with offset 1 gives 7, column H, its end date; list 1 with offset 0 gives 12, column M,
// its start date.
int ListColumn(int list, int offset) { return 6 + 6 * list + offset; }  // from 0

struct ListRow {
  std::string product, customer, customerName, unit, vat;
  double price = 0, newPrice = 0;
  double start = 0, end = 0;  // date serials, 0 for none
};

// found stays false when stock_items has no such product, and the sheet then shows "NOT FOUND"
// with no price or cost.
struct Product {
  std::string description;
  double price = 0, cost = 0;
  bool found = false;
};

// What both baselines read: each list's header and rows, and the first list's products.
struct ListData {
  std::string code, currency, description;
  std::vector<ListRow> rows;
};

// products is filled from the first list alone. WriteWithXlsxWriter looks up every collated
// product in it, so a product of a later list has to be in the first one too.
struct Downloaded {
  std::vector<ListData> lists;
  std::map<std::string, Product> products;
};

using Key = std::tuple<std::string, std::string, double, double>;

// Collates the lists by product, customer and dates, as the sheet shows them.
std::map<Key, std::vector<const ListRow*>> Collate(const Downloaded& d) {
  // The map's order is the order of the sheet's rows: product, customer, start, end. Each key has
  // one slot per list, null where the list lacks it, so a key found in lists 0 and 2 of ten has
  // two pointers and eight nulls.
  std::map<Key, std::vector<const ListRow*>> rows;
  for (size_t l = 0; l < d.lists.size(); ++l) {
    for (const ListRow& row : d.lists[l].rows) {
      auto& slot = rows[{row.product, row.customer, row.start, row.end}];
      // New slots start as null; once the vector has its full length this does nothing.
      slot.resize(d.lists.size());
      // Points into d, which must outlive the map and not change meanwhile. If a list held the
      // same key twice, the later row would take the slot.
      slot[l] = &row;
    }
  }
  return rows;
}

// Scales, rounds and scales back, with halves going away from zero: 2.718 to 2 places becomes
// 271.8, 272 and then 2.72.
double Rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

// Writes the cells of a finished download apart from the fixed labels of the layout, which
// CheckSame allows for in its count.
void WriteWithXlsxWriter(const Downloaded& d, const fs::path& file) {
  lxw_workbook* book = workbook_new(file.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Prices");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  for (size_t l = 0; l < d.lists.size(); ++l) {
    // Offset 1 is the end-date column, above which the list's code, currency and description
    // stand.
    const auto c = static_cast<lxw_col_t>(ListColumn(static_cast<int>(l), 1));
    worksheet_write_string(sheet, 0, c, d.lists[l].code.c_str(), nullptr);
    worksheet_write_string(sheet, 1, c, d.lists[l].currency.c_str(), nullptr);
    worksheet_write_string(sheet, 2, c, d.lists[l].description.c_str(), nullptr);
  }
  // libxlsxwriter counts rows from 0, so sheet row 6 is row 5 here.
  lxw_row_t r = kFirstDataRow - 1;
  for (const auto& [key, lists] : Collate(d)) {
    const ListRow* first = nullptr;
    // Takes the first list that has this key. There is always one, as Collate makes an entry only
    // for a row it has read.
    for (const ListRow* row : lists) first = first != nullptr ? first : row;
    worksheet_write_string(sheet, r, 0, first->product.c_str(), nullptr);
    worksheet_write_string(sheet, r, 1, first->customer.c_str(), nullptr);
    worksheet_write_string(sheet, r, 2, first->customerName.c_str(), nullptr);
    // Throws when the product was not in the first list.
    const Product& p = d.products.at(first->product);
    worksheet_write_string(sheet, r, 3, p.found ? p.description.c_str() : "NOT FOUND", nullptr);
    if (p.found) {
      // Stock price and cost are rounded to two places, while the list prices further down are
      // written as they were read. The comparison with the download depends on both.
      worksheet_write_number(sheet, r, 4, Rounded(p.price, 2), nullptr);
      worksheet_write_number(sheet, r, 5, Rounded(p.cost, 2), nullptr);
    }
    for (size_t l = 0; l < lists.size(); ++l) {
      const ListRow* row = lists[l];
      if (row == nullptr) continue;
      auto col = [&](int offset) { return static_cast<lxw_col_t>(ListColumn(static_cast<int>(l), offset)); };
      // A serial of 0 means no date and leaves the cell out, so it is not counted as filled.
      if (row->start != 0) worksheet_write_number(sheet, r, col(0), row->start, date);
      if (row->end != 0) worksheet_write_number(sheet, r, col(1), row->end, date);
      worksheet_write_number(sheet, r, col(2), row->price, nullptr);
      worksheet_write_number(sheet, r, col(3), row->newPrice, nullptr);
      worksheet_write_string(sheet, r, col(4), row->vat.c_str(), nullptr);
      worksheet_write_string(sheet, r, col(5), row->unit.c_str(), nullptr);
    }
    ++r;
  }
  // Closing is what writes the file, and it also frees the book with its sheet and format, so none
  // of them may be used afterwards.
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter could not write " + file.string());
}

// ---- raw SQLite -----------------------------------------------------------------------------

const char* const kListSql =
    "select t1.product_code, t1.customer_code, t1.price, t1.new_price, t1.unit_code, t1.vat_inclusive_flag, "
    "t1.price_start_date, t1.price_end_date, t2.name from sop_price_list t1 left join customers t2 on "
    "t2.customer = t1.customer_code where t1.price_list = ? and t1.product_code <> ''";
// Takes one query parameter, the list code, like kListSql. The two divide a list's rows by
// product_code, this one fetching the header.
const char* const kHeaderSql =
    "select currency_code, description from sop_price_list where price_list = ? and product_code = ''";
// The columns come in the order of Product's first three fields, which both readers fill by
// position.
const char* const kProductSql = "select description, price, standard_cost from stock_items where product = ?";

// A null becomes an empty text, as in PgText, so both databases give the same cells.
std::string Text(sqlite3_stmt* s, int c) {
  const auto* text = sqlite3_column_text(s, c);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// The stored dates are ISO texts; the sheet shows them as serial numbers.
double Serial(const std::string& iso) {
  // A null arrives as an empty text and gives 0, no date. In "2014-06-28" the year starts at 0,
  // the month at 5 and the day at 8; anything after the tenth character is ignored.
  if (iso.size() < 10) return 0;
  return com::Date::FromYmd(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)))
      .Value();
}

Downloaded ReadSqlite(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open " + file.string());
  }
  // One transaction around all reads spares SQLite from taking and dropping its lock for each
  // statement, which counts with a look-up per product.
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  sqlite3_stmt *list = nullptr, *header = nullptr, *product = nullptr;
  sqlite3_prepare_v2(db, kListSql, -1, &list, nullptr);
  sqlite3_prepare_v2(db, kHeaderSql, -1, &header, nullptr);
  sqlite3_prepare_v2(db, kProductSql, -1, &product, nullptr);
  Downloaded d;
  for (int l = 0; l < bench::k50kLists; ++l) {
    ListData& data = d.lists.emplace_back();
    data.code = bench::GeneratedListCode(l);
    // The code is bound without a copy. It stays in place while both statements step, because
    // d.lists grows only at the next turn of the loop, when they have been reset and are bound
    // anew before use.
    sqlite3_bind_text(header, 1, data.code.c_str(), -1, SQLITE_STATIC);
    // A list without a header row keeps an empty currency and description.
    if (sqlite3_step(header) == SQLITE_ROW) {
      data.currency = Text(header, 0);
      data.description = Text(header, 1);
    }
    sqlite3_reset(header);
    sqlite3_bind_text(list, 1, data.code.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(list) == SQLITE_ROW) {
      ListRow& row = data.rows.emplace_back();
      row.product = Text(list, 0);
      row.customer = Text(list, 1);
      row.price = sqlite3_column_double(list, 2);
      row.newPrice = sqlite3_column_double(list, 3);
      row.unit = Text(list, 4);
      row.vat = Text(list, 5);
      row.start = Serial(Text(list, 6));
      row.end = Serial(Text(list, 7));
      row.customerName = Text(list, 8);
      // Goes on to the look-up only for the first list, and only at the first row of each product,
      // since a product can occur for several customers or dates.
      if (l != 0 || d.products.count(row.product) != 0) continue;
      // One point look-up per product of the first list, as the sheet's product columns need.
      sqlite3_bind_text(product, 1, row.product.c_str(), -1, SQLITE_TRANSIENT);
      // Makes the entry even if the look-up finds nothing, so that the writer meets a product with
      // found false instead of a missing key.
      Product& p = d.products[row.product];
      if (sqlite3_step(product) == SQLITE_ROW) {
        p = {Text(product, 0), sqlite3_column_double(product, 1), sqlite3_column_double(product, 2), true};
      }
      // Ends this look-up so that the statement can take the next product while the list statement
      // is still in the middle of its rows.
      sqlite3_reset(product);
    }
    sqlite3_reset(list);
  }
  // The statements go before the connection, because sqlite3_close refuses to close while any is
  // left.
  sqlite3_finalize(list);
  sqlite3_finalize(header);
  sqlite3_finalize(product);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return d;
}

// ---- raw libpq --------------------------------------------------------------------------------

std::string PgSql(std::string sql) {
  // Replaces the leftmost question mark at each turn, so "a = ? and b = ?" becomes "a = $1 and b =
  // $2". The text must not contain a question mark in any other role.
  for (int n = 1; sql.find('?') != std::string::npos; ++n) sql.replace(sql.find('?'), 1, "$" + std::to_string(n));
  return sql;
}

// Hands the same result back when the status is right, so the caller still has to clear it.
// Otherwise it clears the result itself and throws.
PGresult* PgExpect(PGresult* result, ExecStatusType status, const char* what) {
  if (PQresultStatus(result) != status) {
    // The message belongs to the result, so it is copied before the result is cleared.
    const std::string message = std::string(what) + ": " + PQresultErrorMessage(result);
    PQclear(result);
    throw std::runtime_error(message);
  }
  return result;
}

std::string PgText(const PGresult* r, int row, int c) { return PQgetisnull(r, row, c) ? "" : PQgetvalue(r, row, c); }

// The same reads; the product look-ups go to the server in one pipeline.
Downloaded ReadPostgres(PGconn* c) {
  // The statements "header", "list" and "product" must already be prepared on this connection,
  // which PgCompany does in its constructor.
  PQclear(PgExpect(PQexec(c, "begin"), PGRES_COMMAND_OK, "begin"));
  Downloaded d;
  std::vector<std::string> products;
  for (int l = 0; l < bench::k50kLists; ++l) {
    ListData& data = d.lists.emplace_back();
    data.code = bench::GeneratedListCode(l);
    const char* values[] = {data.code.c_str()};
    PGresult* h = PgExpect(PQexecPrepared(c, "header", 1, values, nullptr, nullptr, 0), PGRES_TUPLES_OK, "header");
    if (PQntuples(h) > 0) {
      data.currency = PgText(h, 0, 0);
      data.description = PgText(h, 0, 1);
    }
    PQclear(h);
    PGresult* r = PgExpect(PQexecPrepared(c, "list", 1, values, nullptr, nullptr, 0), PGRES_TUPLES_OK, "list");
    for (int i = 0; i < PQntuples(r); ++i) {
      ListRow& row = data.rows.emplace_back();
      row.product = PgText(r, i, 0);
      row.customer = PgText(r, i, 1);
      // Values come as text. A null reads as an empty string and gives 0, the same as
      // sqlite3_column_double.
      row.price = std::atof(PQgetvalue(r, i, 2));
      row.newPrice = std::atof(PQgetvalue(r, i, 3));
      row.unit = PgText(r, i, 4);
      row.vat = PgText(r, i, 5);
      row.start = Serial(PgText(r, i, 6));
      row.end = Serial(PgText(r, i, 7));
      row.customerName = PgText(r, i, 8);
      // emplace reports true only for a new product, so each is asked for once. The vector keeps
      // the order of the requests, which the map, sorted by code, would lose.
      if (l == 0 && d.products.emplace(row.product, Product{}).second) products.push_back(row.product);
    }
    PQclear(r);
  }
  // In pipeline mode the look-ups are sent without waiting for each answer, which saves a round
  // trip per product. The calls used above that wait for their result are not allowed in this
  // mode.
  PQenterPipelineMode(c);
  for (const std::string& code : products) {
    const char* values[] = {code.c_str()};
    PQsendQueryPrepared(c, "product", 1, values, nullptr, nullptr, 0);
  }
  // Marks the end of the batch and makes the server send its answers.
  PQpipelineSync(c);
  // Answers come in the order of the requests, so a second walk over the same vector pairs each
  // with its product.
  for (const std::string& code : products) {
    PGresult* r = PgExpect(PQgetResult(c), PGRES_TUPLES_OK, "product");
    if (PQntuples(r) > 0) {
      // A product with no row keeps the entry made in the list loop, with found false.
      d.products[code] = {PgText(r, 0, 0), std::atof(PQgetvalue(r, 0, 1)), std::atof(PQgetvalue(r, 0, 2)), true};
    }
    PQclear(r);
    PQclear(PQgetResult(c));  // the end of this query's results
  }
  // The synchronisation point has a result of its own after the last query. It must be taken
  // before the pipeline mode can be left, and the commit below needs the ordinary mode.
  PQclear(PgExpect(PQgetResult(c), PGRES_PIPELINE_SYNC, "sync"));
  PQexitPipelineMode(c);
  PQclear(PgExpect(PQexec(c, "commit"), PGRES_COMMAND_OK, "commit"));
  return d;
}

// ---- comparison -------------------------------------------------------------------------------

// Every non-empty cell of the sheet from the list headers down, as text, by reference; numbers
// to 12 significant digits (libxlsxwriter writes 15).
std::map<std::string, std::string> Cells(const fs::path& file, size_t* count) {
  auto doc = xlsx::Document::Open(file);
  const xlsx::Sheet& sheet = *doc->Sheets().front();
  std::map<std::string, std::string> cells;
  for (const auto& row : sheet.Rows()) {
    if (row.index == kFirstDataRow - 1 || row.index == 4) continue;  // labels of the layout
    for (const xlsx::Cell& c : row.cells) {
      std::string text;
      // A string cell holds an index into the document's shared strings, not the text. Comparing
      // texts lets the two files number their strings differently.
      if (c.kind == xlsx::CellKind::String) text = doc->Strings().Text(c.index);
      if (c.kind == xlsx::CellKind::Number) {
        char buffer[32];
        // Twelve digits hide differences in the last places of a double: 0.1 + 0.2 and 0.3 both
        // give "0.3".
        std::snprintf(buffer, sizeof buffer, "%.12g", c.number);
        text = buffer;
      }
      // A cell that carries only a format or an empty text is left out, so such cells do not upset
      // the counts.
      if (c.kind == xlsx::CellKind::Blank || (c.kind == xlsx::CellKind::String && text.empty())) continue;
      cells[xlsx::CellName(row.index, c.column)] = text;
    }
  }
  *count = cells.size();
  return cells;
}

void CheckSame(const char* what, const fs::path& ours, const fs::path& theirs) {
  size_t a = 0, b = 0;
  const auto mine = Cells(ours, &a);
  const auto base = Cells(theirs, &b);
  // The labels of the layout (rows 1 to 3 of the start-date columns) are only in ours.
  size_t missing = 0;
  // Goes through the baseline's cells only. A cell that just the download has is caught by the
  // count below.
  for (const auto& [ref, text] : base) {
    auto it = mine.find(ref);
    if (it == mine.end() || it->second != text) {
      // Five differences are printed and all are counted.
      if (++missing <= 5) {
        std::fprintf(stderr, "%s: cell %s is \"%s\" in the download, \"%s\" in the baseline\n", what, ref.c_str(),
                     it == mine.end() ? "" : it->second.c_str(), text.c_str());
      }
    }
  }
  // Three labels for each list: with ten lists the download must hold exactly 30 cells more than
  // the baseline.
  const size_t labels = size_t{3} * bench::k50kLists;
  if (missing != 0 || a != b + labels) {
    throw std::runtime_error(std::string(what) + ": the download and the baseline differ (" + std::to_string(missing) +
                             " cells; " + std::to_string(a) + " cells against " + std::to_string(b) + " + labels)");
  }
  std::printf("%s: the download and the baseline hold the same %zu cells\n", what, b);
}

// ---- figures ----------------------------------------------------------------------------------

bench::Ratio TimeDownload(const char* name, const Setup& s, const std::string& erp, int rounds,
                          const std::function<Downloaded()>& read) {
  const fs::path ours = s.dir / (std::string(name) + ".xlsx");
  const fs::path theirs = s.dir / (std::string(name) + "-baseline.xlsx");
  // One untimed pass of each side is compared first, so a download with wrong cells throws before
  // any time is taken.
  Download(s, ours, erp);
  WriteWithXlsxWriter(read(), theirs);
  CheckSame(name, ours, theirs);
  // Both sides do the whole work in each round: the baseline reads the database again and does not
  // reuse the rows of the check.
  const auto [subject, baseline] = bench::Alternate(
      rounds, [&] { Download(s, ours, erp); }, [&] { WriteWithXlsxWriter(read(), theirs); });
  std::printf("%s: pricesheet download %.3f s, raw reads + libxlsxwriter %.3f s (median of %d)\n", name, subject,
              baseline, std::max(rounds, 5));
  return {name, subject / baseline, 2};
}

bench::Ratio Collate60() {
  const fs::path db = fs::temp_directory_path() / ("bench_collate60." + std::to_string(::getpid()) + ".db");
  const std::string cs = "Provider=SQLite;Data Source=" + db.string();
  {
    // The connection that creates the tables ends with this block, before the collation's own
    // connection is opened.
    auto ado = std::make_shared<ado::Connection>();
    ado->Open(cs, ado::OpenMode::CreateIfMissing);
    orvdata::ErpSchema::Create(ado);
  }
  auto erp = std::make_shared<orvdata::ErpConnection>();
  erp->OpenDirect(cs);
  constexpr int kN = 400;
  // Different codes let both sizes stand in one database, where each collation names the lists it
  // wants.
  std::vector<std::string> small, large;
  for (int j = 0; j < 60; ++j) {
    small.push_back("S" + std::to_string(j));
    large.push_back("L" + std::to_string(j));
  }
  bench::StoreCollationLists(erp, small, kN);
  bench::StoreCollationLists(erp, large, 4 * kN);
  std::vector<double> a, b;
  int32_t smallRows = 0, largeRows = 0;
  // Small and large take turns, so a change in the machine's speed during the nine rounds touches
  // both medians.
  for (int i = 0; i < 9; ++i) {
    a.push_back(bench::CollateSeconds(erp, small, &smallRows));
    b.push_back(bench::CollateSeconds(erp, large, &largeRows));
  }
  // Lets go of the connection before its file is deleted.
  erp.reset();
  fs::remove(db);
  const double n = bench::Median(a), n4 = bench::Median(b);
  std::printf(
      "collate_60: 60 lists of %d rows (%d table rows) %.1f ms, of %d rows (%d table rows) %.1f ms "
      "(processor time, median of 9)\n",
      kN, smallRows, n * 1e3, 4 * kN, largeRows, n4 * 1e3);
  // Growth by n log n from 400 to 1600 rows per list gives about 4.9, while a walk of the table
  // for each key would give about 16.
  return {"collate_60", n4 / n, 5};
}

// Peak resident set of a command in bytes, as /usr/bin/time -v reports it.
double PeakBytes(const std::string& command) {
  // The command is already a quoted command line, so it follows the time program as it is.
  const std::string out = Run("/usr/bin/time -v " + command);
  const std::string label = "Maximum resident set size (kbytes):";
  const size_t at = out.find(label);
  if (at == std::string::npos) throw std::runtime_error("no peak memory in the output of " + command);
  // The number follows the label and is in units of 1024 bytes: 51200 becomes 52428800. stod skips
  // the space before it and stops at the end of the line.
  return std::stod(out.substr(at + label.size())) * 1024;
}

// The cells of the sheet: its used area, rows by columns.
double SheetCells(const fs::path& book) {
  auto doc = xlsx::Document::Open(book);
  const auto area = doc->Sheets().front()->UsedArea();
  // Both edges belong to the area, hence the + 1: ten rows by six columns are 60 cells, filled or
  // not. An empty sheet counts as 1, so the division by it still works.
  return area ? double(area->bottom - area->top + 1) * (area->right - area->left + 1) : 1;
}

std::vector<bench::Ratio> MemoryPerCell(const Setup& s) {
  const fs::path book = s.dir / "mem.xlsx";
  std::vector<double> down, up;
  for (int i = 0; i < 5; ++i) {
    fs::copy_file(s.empty, book, fs::copy_options::overwrite_existing);
    down.push_back(PeakBytes(DownloadCommand(s, book, s.erp.string())));
    const fs::path erp = s.dir / "upload.db";
    // Each upload works on its own copy of the company, so every round starts from the same data
    // and s.erp stays as the downloads need it.
    fs::copy_file(s.erp, erp, fs::copy_options::overwrite_existing);
    up.push_back(PeakBytes(Quoted((kBin / "pricesheet").string()) + " --home " + Quoted(s.home.string()) +
                           " --no-input upload " + Quoted(s.book50k.string()) + " --erp " + Quoted(erp.string()) +
                           " --existing update --missing refuse"));
  }
  // The download's cells are counted in the book the last round wrote, not in the empty layout it
  // started from.
  const double downCells = SheetCells(book), upCells = SheetCells(s.book50k);
  const double d = bench::Median(down), u = bench::Median(up);
  std::printf("peak memory: download %.1f MB for %.0f cells, upload %.1f MB for %.0f cells\n", d / 1e6, downCells,
              u / 1e6, upCells);
  return {{"mem_per_cell_download", d / downCells, 120}, {"mem_per_cell_upload", u / upCells, 120}};
}

// A company on the PostgreSQL server, dropped at the end.
class PgCompany {
 public:
  // Creates the database, fills it, then opens the raw connection and prepares the three
  // statements. The order matters: the server checks a statement's tables when it is prepared.
  explicit PgCompany(const std::string& server) : m_sServer(server) {
    m_sName = "download50k_" + std::to_string(::getpid());
    // Runs on a connection to the database named in the server's own string, as the new one does
    // not exist yet.
    Admin()->Execute("CREATE DATABASE " + m_sName);
    auto cs = ado::ConnectionString::Parse(server);
    cs.Set("Database", m_sName);
    m_sConnection = cs.Text();
    bench::Write50kErp(m_sConnection);
    const std::string host = cs.GetOr("Host", ""), port = cs.GetOr("Port", "5432"), user = cs.GetOr("User ID", "");
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.c_str(), port.c_str(), m_sName.c_str(), user.c_str(), nullptr};
    m_pRaw = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_pRaw) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(m_pRaw));
    // Prepared statements belong to the session, so ReadPostgres has to use this very connection.
    // Each takes one parameter.
    PQclear(PgExpect(PQprepare(m_pRaw, "list", PgSql(kListSql).c_str(), 1, nullptr), PGRES_COMMAND_OK, "list"));
    PQclear(PgExpect(PQprepare(m_pRaw, "header", PgSql(kHeaderSql).c_str(), 1, nullptr), PGRES_COMMAND_OK, "hdr"));
    PQclear(PgExpect(PQprepare(m_pRaw, "product", PgSql(kProductSql).c_str(), 1, nullptr), PGRES_COMMAND_OK, "p"));
  }
  ~PgCompany() {
    // Closes its own session before the drop; FORCE ends the sessions that are still connected.
    if (m_pRaw != nullptr) PQfinish(m_pRaw);
    // An exception must not leave a destructor, or the program would end at once.
    try {
      Admin()->Execute("DROP DATABASE IF EXISTS " + m_sName + " WITH (FORCE)");
    } catch (...) {
      // A database left behind goes with the server's folder.
    }
  }
  const std::string& ConnectionString() const { return m_sConnection; }
  // The connection stays the property of the company and must not be used after it is gone.
  PGconn* Raw() const { return m_pRaw; }

 private:
  std::shared_ptr<ado::Connection> Admin() {
    // Opened at the first use and kept, so that the destructor can drop the database through the
    // same connection.
    if (!m_admin) {
      m_admin = std::make_shared<ado::Connection>();
      m_admin->Open(m_sServer);
    }
    return m_admin;
  }
  std::string m_sServer, m_sName, m_sConnection;
  std::shared_ptr<ado::Connection> m_admin;
  PGconn* m_pRaw = nullptr;
};

Setup MakeSetup() {
  Setup s;
  // The process number keeps the folders of two runs apart.
  s.dir = fs::temp_directory_path() / ("bench_download_50k." + std::to_string(::getpid()));
  s.home = s.dir / "home";
  s.erp = s.dir / "erp.db";
  s.empty = s.dir / "empty.xlsx";
  s.book50k = s.dir / "prices50k.xlsx";
  fs::create_directories(s.dir);
  // The libraries are registered in a settings home of this run, as a person's setup does.
  Run(Quoted((kBin / "pricesheet").string()) + " --home " + Quoted(s.home.string()) + " setup --demo " +
      Quoted((s.dir / "demo").string()));
  // This process now uses the same home as the program. It has to come before the registrations
  // below, which would otherwise go to another home.
  registry::Store::SetHome(s.home);
  com::ClassRegistry::RegisterServer(fs::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
  com::ClassRegistry::RegisterServer(fs::path(PRICESHEET_BINARY_DIR) / "lib" / "OrvData.so");
  bench::Write50kErp("Provider=SQLite;Data Source=" + s.erp.string());
  WriteEmptyLayout(s.empty);
  bench::Write50kWorkbook(s.book50k);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for a text that is no number, so that is refused with the usage as well.
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (argc > 2 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [rounds > 0]\n", argv[0]);
    return 2;
  }
  std::vector<bench::Ratio> ratios;
  // Declared outside the try block so that the handlers can name the folder that was kept.
  Setup s;
  try {
    s = MakeSetup();
    ratios.push_back(TimeDownload("download_50k", s, s.erp.string(), rounds, [&] { return ReadSqlite(s.erp); }));
    const char* pg = std::getenv("PRICESHEET_TEST_PG");
    if (pg == nullptr || *pg == '\0') {
      std::printf("download_50k_pg skipped: PRICESHEET_TEST_PG is not set (source <(scripts/postgres start))\n");
    } else {
      // Lives only in this block, so the database is dropped before the collation and memory
      // figures are taken, and also when the timing throws.
      PgCompany company(pg);
      ratios.push_back(TimeDownload("download_50k_pg", s, company.ConnectionString(), rounds,
                                    [&] { return ReadPostgres(company.Raw()); }));
    }
    ratios.push_back(Collate60());
    for (const bench::Ratio& r : MemoryPerCell(s)) ratios.push_back(r);
  } catch (const com::Error& e) {
    std::fprintf(stderr, "%s: %s\n(the files are kept in %s)\n", e.Source().c_str(), e.Description().c_str(),
                 s.dir.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n(the files are kept in %s)\n", e.what(), s.dir.c_str());
    return 1;
  }
  // With an error code the removal does not throw, so a folder that cannot be deleted does not
  // change the result. Failed runs return earlier and keep their files.
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  return bench::PrintRatios(ratios);
}
