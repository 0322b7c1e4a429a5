// The overlap check of an upload on lists of 5,000 dated rows whose product groups hold 4, 50, 500
// or 5,000 rows each, none overlapping (so every row is checked against its whole group). The
// time per row must not grow with the group: the list of groups of 5,000 is timed against the
// list of groups of 50, alternating, and the ratio of their medians is printed.
//   bench_overlap_groups [rounds = 7]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/Timing.h"
#include "engine/data/clsPriceListD.h"
#include "platform/com/Date.h"

namespace {

constexpr int kRows = 5000;

// A sorted sales list of kRows rows in groups of groupSize: each product's rows are consecutive
// months of one customer.
void FillList(OrvPriceListEx::clsPriceListD& list, int groupSize) {
  list.ClearXArray();
  for (int r = 0; r < kRows; ++r) {
    const int group = r / groupSize;
    const int month = r % groupSize;
    list.product_code("PROD-" + std::to_string(group));
    list.customer_code("C" + std::to_string(group % 97));
    list.price_start_date(com::Date(40000.0 + 31 * month));
    list.price_end_date(com::Date(40000.0 + 31 * month + 30));
    list.price(1 + r % 10);
    list.AddToArray();
  }
  list.SortByListKey();
}

void Check(OrvPriceListEx::clsPriceListD& list) {
  if (list.CheckForOverlapsOnArray() != -1) {
    std::fprintf(stderr, "an overlap was found in a list that has none\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  std::vector<OrvPriceListEx::clsPriceListD> lists(4);
  const int sizes[] = {4, 50, 500, 5000};
  for (int i = 0; i < 4; ++i) FillList(lists[i], sizes[i]);

  std::printf("overlap check of %d dated rows, per row (median of %d):\n", kRows, std::max(rounds, 5));
  const auto small = bench::Alternate(
      rounds, [&] { Check(lists[0]); }, [&] { Check(lists[2]); });
  const auto large = bench::Alternate(
      rounds, [&] { Check(lists[3]); }, [&] { Check(lists[1]); });
  const double perRow[] = {small.subject, large.baseline, small.baseline, large.subject};
  for (int i = 0; i < 4; ++i) {
    std::printf("  groups of %5d rows: %8.3f us\n", sizes[i], perRow[i] / kRows * 1e6);
  }
  return bench::PrintRatios({{"overlap_groups", large.subject / large.baseline, 2}});
}
