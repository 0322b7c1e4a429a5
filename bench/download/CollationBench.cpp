// Collates two downloaded price lists as the download does (clsPriceListArray, lists read from a
// real SQLite company database), at a small size (the baseline) and at k times that size, and
// prints how the collation time grew against n log n growth: a ratio near 1 means the
// collation stays near n log n, a ratio that grows with k means it walks the table per key.
//
//   bench_download_collation [baseline rows = 2000] [factor = 8]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/data/clsPriceListD.h"
#include "engine/download/clsPriceListArray.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/registry/Store.h"
#include "platform/xarray/XArrayDB.h"

namespace {

using OrvPriceListEx::clsPriceListArray;
using OrvPriceListEx::clsPriceListD;
using OrvPriceListEx::eSOPPriceList;

// Two lists of n rows that share every other product, so the second list both finds rows and
// appends them.
void StoreLists(const std::shared_ptr<orvdata::ErpConnection>& erp, const std::string& a, const std::string& b, int n) {
  clsPriceListD o;
  o.PriceMode(eSOPPriceList);
  o.SageConnection(erp);
  erp->AdoConnection()->BeginTrans();
  for (int i = 0; i < n; ++i) {
    for (const auto& [list, product] : {std::pair{a, i * 2}, std::pair{b, i * 2 + (i % 2)}}) {
      o.Initialise();
      o.price_list(list);
      o.product_code("P" + std::to_string(product));
      o.customer_code("C" + std::to_string(product % 97));
      o.price(1.0 + i);
      o.unit_code("EA");
      o.vat_inclusive_flag("N");
      o.InsertRow();
    }
  }
  erp->AdoConnection()->CommitTrans();
}

double CollateSeconds(const std::shared_ptr<orvdata::ErpConnection>& erp, const std::string& a, const std::string& b,
                      int32_t* rows) {
  clsPriceListArray lists;
  lists.SageConnection(erp);
  lists.Initialise();
  lists.AddPriceListToXArray(a, eSOPPriceList, 0);
  lists.AddPriceListToXArray(b, eSOPPriceList, 1);
  const auto start = std::chrono::steady_clock::now();
  lists.CollateArrays();
  lists.SortByProduct();
  const auto end = std::chrono::steady_clock::now();
  *rows = lists.Table().Count(1);
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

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
  StoreLists(erp, "A", "B", n);
  StoreLists(erp, "C", "D", n * factor);

  int32_t smallRows = 0, largeRows = 0;
  const double small = CollateSeconds(erp, "A", "B", &smallRows);
  const double large = CollateSeconds(erp, "C", "D", &largeRows);
  const double nlogn = (double(n) * factor * std::log2(double(n) * factor)) / (double(n) * std::log2(double(n)));
  std::printf("collate two lists of %d rows (baseline, %d table rows): %10.3f ms\n", n, smallRows, small * 1e3);
  std::printf("collate two lists of %d rows (%d table rows):           %10.3f ms\n", n * factor, largeRows,
              large * 1e3);
  // A walk of the table per key grows with the square of the rows.
  const double walk = double(factor) * factor / nlogn;
  std::printf("  time ratio %.2f, n log n ratio %.2f: quotient %.2f (near 1 or below: n log n; a walk per key: %.1f)\n",
              large / small, nlogn, (large / small) / nlogn, walk);
  erp.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
