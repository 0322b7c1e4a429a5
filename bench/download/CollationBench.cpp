// Collates two downloaded price lists as the download does (clsPriceListArray, lists read from a
// real SQLite company database), at a small size (the baseline) and at k times that size, and
// prints how the collation time grew against n log n growth: a ratio near 1 means the
// collation stays near n log n, a ratio that grows with k means it walks the table per key.
//
//   bench_download_collation [baseline rows = 2000] [factor = 8]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/download/Collation.h"
#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/registry/Store.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int factor = argc > 2 ? std::atoi(argv[2]) : 8;
  if (n <= 0 || factor <= 1) {
    std::fprintf(stderr, "usage: %s [baseline rows > 0] [factor > 1]\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/pricesheet-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  registry::Store::SetHome(dir / "home");
  com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "OrvData.so");
  const std::string cs = "Provider=SQLite;Data Source=" + (dir / "erp.db").string();
  {
    auto ado = std::make_shared<ado::Connection>();
    ado->Open(cs, ado::OpenMode::CreateIfMissing);
    orvdata::ErpSchema::Create(ado);
  }
  auto erp = std::make_shared<orvdata::ErpConnection>();
  erp->OpenDirect(cs);
  const std::vector<std::string> small{"A", "B"}, large{"C", "D"};
  bench::StoreCollationLists(erp, small, n);
  bench::StoreCollationLists(erp, large, n * factor);

  int32_t smallRows = 0, largeRows = 0;
  const double smallSeconds = bench::CollateSeconds(erp, small, &smallRows);
  const double largeSeconds = bench::CollateSeconds(erp, large, &largeRows);
  const double nlogn = (double(n) * factor * std::log2(double(n) * factor)) / (double(n) * std::log2(double(n)));
  std::printf("collate two lists of %d rows (baseline, %d table rows): %10.3f ms\n", n, smallRows, smallSeconds * 1e3);
  std::printf("collate two lists of %d rows (%d table rows):           %10.3f ms\n", n * factor, largeRows,
              largeSeconds * 1e3);
  // A walk of the table per key grows with the square of the rows.
  const double walk = double(factor) * factor / nlogn;
  std::printf("  time ratio %.2f, n log n ratio %.2f: quotient %.2f (near 1 or below: n log n; a walk per key: %.1f)\n",
              largeSeconds / smallSeconds, nlogn, (largeSeconds / smallSeconds) / nlogn, walk);
  erp.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
