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

#include "bench/support/DataSet50k.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: %s DIR\nwrites DIR/erp.db (an SQLite ERP company of %d stock items and %d customers holding "
                 "%d sales lists) and DIR/prices50k.xlsx (those lists, %d rows each)\n",
                 argv[0], bench::k50kStockItems, bench::k50kCustomers, bench::k50kLists, bench::k50kRows);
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
    bench::Write50kErp("Provider=SQLite;Data Source=" + db.string());
    bench::Write50kWorkbook(book);
  } catch (const com::Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.Source().c_str(), e.Description().c_str());
    std::filesystem::remove_all(home);
    return 1;
  }
  std::filesystem::remove_all(home);
  std::printf("wrote %s and %s\n", db.c_str(), book.c_str());
  return 0;
}
