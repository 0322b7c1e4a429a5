// Writes the 50k data set of the upload and download benchmarks into a folder: erp.db, an SQLite
// company with 20,000 stock items and 2,000 customers (besides the demo data) that already holds
// ten sales lists B01 to B10, and prices50k.xlsx, a sheet in the standard layout with those ten
// lists of 5,000 rows each (a tenth of them dated), at prices one above the stored ones.
//   bench_generate_50k DIR

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/ErpDataSet.h"
#include "engine/contracts/IrList.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/registry/Store.h"

namespace {

constexpr int kStockItems = 20000;
constexpr int kCustomers = 2000;
constexpr int kLists = 10;
constexpr int kRows = 5000;

void WriteErp(const std::filesystem::path& file) {
  auto connection = std::make_shared<ado::Connection>();
  connection->Open("Provider=SQLite;Data Source=" + file.string(), ado::OpenMode::CreateIfMissing);
  bench::FillErp(connection, kStockItems, kCustomers);
  bench::StoreSalesLists(connection, kLists, kRows, kStockItems, kCustomers);
  connection->Close();
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void WriteWorkbook(const std::filesystem::path& file) {
  auto app = excel::Application::Create();
  auto book = app->Workbooks()->Add();
  auto sheet = book->ActiveSheet();
  sheet->Name("Prices");
  OrvPriceListEx::clsPriceListSheet layout;
  layout.WrkActive(sheet);
  layout.DefineRanges();
  contracts::IrList& list = *layout.IrList();
  list.LayoutStandardSheet(kLists, 0, kRows);
  for (int l = 0; l < kLists; ++l) {
    const std::string n = Two(l + 1);
    list.SetText("sop_price_list" + n, bench::GeneratedListCode(l), 1);
    list.SetText("sop_currency_code" + n, "GBP", 1);
    list.SetText("sop_description" + n, "Bench list " + std::to_string(l + 1), 1);
    for (int r = 0; r < kRows; ++r) {
      const bench::SalesLine line = bench::GeneratedSalesLine(l, r, kStockItems, kCustomers);
      if (l == 0) {
        list.SetText("product", line.product, r + 1);
        list.SetText("customer", line.customer, r + 1);
      }
      list.SetNumber("sop_price" + n, line.price, r + 1);
      list.SetText("sop_unit_code" + n, line.unit, r + 1);
      list.SetText("sop_VAT" + n, "N", r + 1);
      if (!line.start.IsZero()) {
        list.SetDate("sop_start_date" + n, line.start, r + 1);
        list.SetDate("sop_end_date" + n, line.end, r + 1);
      }
    }
  }
  book->SaveAs(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: %s DIR\nwrites DIR/erp.db (an SQLite ERP company of %d stock items and %d customers holding "
                 "%d sales lists) and DIR/prices50k.xlsx (those lists, %d rows each)\n",
                 argv[0], kStockItems, kCustomers, kLists, kRows);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::filesystem::path db = dir / "erp.db";
  const std::filesystem::path book = dir / "prices50k.xlsx";
  if (std::filesystem::exists(db) || std::filesystem::exists(book)) {
    std::fprintf(stderr, "%s or %s exists already: give an empty folder\n", db.c_str(), book.c_str());
    return 1;
  }
  // The range component is created by its ProgID: registered in a settings home of this run.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("bench_generate_50k." + std::to_string(getpid()));
  try {
    std::filesystem::create_directories(dir);
    registry::Store::SetHome(home);
    com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
    WriteErp(db);
    WriteWorkbook(book);
  } catch (const com::Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.Source().c_str(), e.Description().c_str());
    std::filesystem::remove_all(home);
    return 1;
  }
  std::filesystem::remove_all(home);
  std::printf("wrote %s and %s\n", db.c_str(), book.c_str());
  return 0;
}
