// The look-ups of an upload of ten sales lists of 5,000 rows on an ERP of 20,000 stock items and
// 2,000 customers, made as the upload makes them: on one opening of the connection (one
// command), inside a transaction that only reads (Connection::BeginReadTrans), each list with
// readers of its own, its distinct products, customers and units read ahead (the transaction
// paused around that, as the upload pauses it), then every row's product, customer and unit
// through the engine's product reader and the ERP component's checkers. The baseline is the
// floor for the same work: every row of every list answered, from raw sqlite3 prepared
// statements making one point look-up per distinct product, customer and unit, the answers kept
// in plain hash maps.
//   bench_lookups [rounds = 5]

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/support/ErpDataSet.h"
#include "bench/support/Timing.h"
#include "components/orvdata/CustomerReader.h"
#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/UnitChecker.h"
#include "engine/lookup/clsStockD.h"
#include "engine/lookup/clsValidProductService.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/registry/Store.h"

namespace {

constexpr int kStockItems = 20000;
constexpr int kCustomers = 2000;
constexpr int kLists = 10;
constexpr int kRows = 5000;

struct Line {
  std::string product, customer, unit;
};

// The sheet's rows, the same in every list: a product each, customers and units repeating.
std::vector<Line> Lines() {
  std::vector<Line> lines;
  for (int r = 0; r < kRows; ++r) {
    lines.push_back({bench::ProductCode(r * 4 % kStockItems), bench::CustomerCode(r % kCustomers), bench::UnitCode(r)});
  }
  return lines;
}

// Each distinct code of a column of the rows once, in the order of the rows, as the upload
// gathers them.
std::vector<std::string> DistinctCodes(const std::vector<Line>& lines, std::string Line::*column) {
  std::vector<std::string> codes;
  std::unordered_set<std::string_view> seen;
  for (const Line& line : lines) {
    if (seen.insert(line.*column).second) codes.push_back(line.*column);
  }
  return codes;
}

// Our readers; returns the number of products found, so that both sides can be checked.
int ReadThroughReaders(const std::string& connectionString, const std::vector<Line>& lines) {
  auto erp = std::make_shared<orvdata::ErpConnection>();
  erp->OpenDirect(connectionString);
  auto ado = erp->AdoConnection();
  ado->BeginReadTrans();
  int found = 0;
  // the product and customer columns are every list's: the upload gathers their codes once
  const std::vector<std::string> productCodes = DistinctCodes(lines, &Line::product);
  const std::vector<std::string> customerCodes = DistinctCodes(lines, &Line::customer);
  for (int list = 0; list < kLists; ++list) {
    OrvPriceListEx::clsValidProductService products;
    products.SageConnection(erp);
    products.ServiceType(0);
    orvdata::CustomerReader customers;
    customers.SageConnection(erp);
    orvdata::UnitChecker units;
    units.SageConnection(erp);
    // each list's own units are gathered from its rows before the read-ahead, as the upload does
    const std::vector<std::string> unitCodes = DistinctCodes(lines, &Line::unit);
    ado->RollbackTrans();
    OrvPriceListEx::clsStockD ahead;
    ahead.SageConnection(erp);
    ahead.ReadAhead(productCodes);
    customers.ReadAhead(customerCodes);
    units.ReadAhead(unitCodes);
    ado->BeginReadTrans();
    for (const Line& line : lines) {
      products.product(line.product);
      if (products.ValidStockService()) ++found;
      customers.Account(line.customer);
      customers.Read();
      units.UnitCode(line.unit);
      units.Check();
    }
  }
  ado->RollbackTrans();
  erp->Disconnect();
  return found;
}

bool Step(sqlite3_stmt* statement, const std::string& code) {
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
  return sqlite3_step(statement) == SQLITE_ROW;
}

std::string TextColumn(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// What a row is told of its product and customer: the values the readers hand on.
struct ProductAnswer {
  bool found = false;
  std::string description, unit;
  double price = 0, cost = 0;
};
struct CustomerAnswer {
  bool found = false;
  std::string name;
};

// The floor for the same work: every row of every list is answered (product, customer, unit),
// each distinct code read once by a point look-up and kept in a plain hash map.
int ReadRaw(const std::string& file, const std::vector<Line>& lines) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::exit(1);
  sqlite3_stmt *product = nullptr, *customer = nullptr, *unit = nullptr;
  sqlite3_prepare_v2(db,
                     "select product, description, price, unit_code, standard_cost as cost from stock_items "
                     "where product = ?",
                     -1, &product, nullptr);
  sqlite3_prepare_v2(db, "select customer, name from customers where customer = ?", -1, &customer, nullptr);
  sqlite3_prepare_v2(db, "select unit_code from units where unit_code = ?", -1, &unit, nullptr);
  std::unordered_map<std::string, ProductAnswer> products;
  std::unordered_map<std::string, CustomerAnswer> customers;
  std::unordered_map<std::string, bool> units;
  const auto productOf = [&](const std::string& code) -> const ProductAnswer& {
    auto [it, added] = products.try_emplace(code);
    if (added && Step(product, code)) {
      it->second = {true, TextColumn(product, 1), TextColumn(product, 3), sqlite3_column_double(product, 2),
                    sqlite3_column_double(product, 4)};
    }
    return it->second;
  };
  const auto customerOf = [&](const std::string& code) -> const CustomerAnswer& {
    auto [it, added] = customers.try_emplace(code);
    if (added && Step(customer, code)) it->second = {true, TextColumn(customer, 1)};
    return it->second;
  };
  const auto unitKnown = [&](const std::string& code) {
    auto [it, added] = units.try_emplace(code);
    if (added) it->second = Step(unit, code);
    return it->second;
  };
  int found = 0;
  for (int list = 0; list < kLists; ++list) {
    for (const Line& line : lines) {
      if (productOf(line.product).found) ++found;
      if (!customerOf(line.customer).found || !unitKnown(line.unit)) std::exit(1);
    }
  }
  for (sqlite3_stmt* s : {product, customer, unit}) sqlite3_finalize(s);
  sqlite3_close(db);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path dir =
      std::filesystem::path(tmp ? tmp : "/tmp") / ("bench_lookups." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  registry::Store::SetHome(dir / "home");
  com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "OrvData.so");
  const std::string file = (dir / "erp.db").string();
  const std::string connectionString = "Provider=SQLite;Data Source=" + file;
  {
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(connectionString, ado::OpenMode::CreateIfMissing);
    bench::FillErp(connection, kStockItems, kCustomers);
    connection->Close();
  }
  const std::vector<Line> lines = Lines();
  const int ours = ReadThroughReaders(connectionString, lines);
  const int raw = ReadRaw(file, lines);
  if (ours != raw || ours != kLists * kRows) {
    std::fprintf(stderr, "the readers found %d products, the raw look-ups %d, of %d\n", ours, raw, kLists * kRows);
    return 1;
  }
  const auto times = bench::Alternate(
      rounds, [&] { ReadThroughReaders(connectionString, lines); }, [&] { ReadRaw(file, lines); });
  std::filesystem::remove_all(dir);
  const double lookups = 3.0 * kLists * kRows;
  std::printf("%d look-ups (product, customer, unit of %d lists x %d rows), median of %d:\n", static_cast<int>(lookups),
              kLists, kRows, std::max(rounds, 5));
  std::printf("  read ahead, then every row:      %8.1f ms (%.3f us a look-up)\n", times.subject * 1e3,
              times.subject / lookups * 1e6);
  std::printf("  raw sqlite3 and hash maps:       %8.1f ms\n", times.baseline * 1e3);
  return bench::PrintRatios({{"lookups", times.subject / times.baseline, 1.5}});
}
