// Collates one price list into a table of many rows as the download does: for each row of the
// list, find its key in column 0 of the table and write the list's columns there, appending a
// row when the key is missing. Timed twice on the same data: with XArrayDB::Find, and with a
// plain walk of column 0 (the baseline); prints the time of each and their ratio.
//
//   bench_xarray_collate [table rows = 50000] [list rows = 1000]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com/Variant.h"
#include "platform/xarray/XArrayDB.h"

namespace {

constexpr int32_t kColumns = 16;  // key, name and the seven columns of two lists

// A key shaped like a sales row's list key: product in 20 characters, customer in 8, dates.
std::string Key(int32_t n) {
  std::string product = "PRODUCT-" + std::to_string(n);
  product.resize(20, ' ');
  return product + "CUST" + std::to_string(n % 1000) + std::string(8 - 4 - std::to_string(n % 1000).size(), ' ') +
         "2024-01-01" + "2024-12-31";
}

void FillTable(xarray::XArrayDB& table, int32_t rows) {
  table.Clear();
  table.ReDim(0, rows - 1, 0, kColumns - 1);
  for (int32_t r = 0; r < rows; ++r) {
    table.Value(r, 0, Key(2 * r));  // even keys; the list brings odd ones too
    table.Value(r, 1, "Customer");
    table.Value(r, 2, true);
    table.Value(r, 4, 1.5);
  }
}

int32_t WalkFind(const xarray::XArrayDB& table, const com::Variant& key) {
  for (int32_t r = table.LowerBound(1); r <= table.UpperBound(1); ++r) {
    if (com::CompareValues(table.Value(r, 0), key) == std::weak_ordering::equivalent) return r;
  }
  return -1;
}

// Returns the number of rows appended, so that both runs can be checked to agree.
template <class FindFn>
int32_t Collate(xarray::XArrayDB& table, int32_t listRows, FindFn find) {
  const int32_t tableRows = table.Count(1);
  int32_t appended = 0;
  for (int32_t i = 0; i < listRows; ++i) {
    // Every other list row matches a table row, spread over the whole table.
    const int32_t n = (i % 2 == 0) ? 2 * static_cast<int32_t>((int64_t{i} * 7919) % tableRows) : 2 * i + 1;
    const com::Variant key(Key(n));
    int32_t r = find(table, key);
    if (r < 0) {
      table.AppendRows(1);
      r = table.UpperBound(1);
      table.Value(r, 0, key);
      table.Value(r, 1, "Customer");
      ++appended;
    }
    table.Value(r, 9, true);
    table.Value(r, 11, 2.25);
  }
  return appended;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int32_t tableRows = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int32_t listRows = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (tableRows <= 0 || listRows <= 0) {
    std::fprintf(stderr, "usage: %s [table rows > 0] [list rows > 0]\n", argv[0]);
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  xarray::XArrayDB table;

  FillTable(table, tableRows);
  auto start = Clock::now();
  const int32_t walkAppended = Collate(table, listRows, WalkFind);
  const double walk = Seconds(Clock::now() - start);

  FillTable(table, tableRows);
  start = Clock::now();
  const int32_t indexAppended =
      Collate(table, listRows, [](const xarray::XArrayDB& t, const com::Variant& key) { return t.Find(0, 0, key); });
  const double indexed = Seconds(Clock::now() - start);

  if (walkAppended != indexAppended) {
    std::fprintf(stderr, "the two runs disagree: %d rows appended by the walk, %d by Find\n", walkAppended,
                 indexAppended);
    return 1;
  }
  std::printf("collate %d list rows into a table of %d rows (%d appended)\n", listRows, tableRows, indexAppended);
  std::printf("  plain walk of column 0 (baseline): %10.3f ms\n", walk * 1e3);
  std::printf("  XArrayDB::Find (index built once): %10.3f ms\n", indexed * 1e3);
  std::printf("  ratio walk / Find:                 %10.1f x\n", walk / indexed);

  // The whole download case, which the walk would take minutes for: Find alone, list as large
  // as the table.
  FillTable(table, tableRows);
  start = Clock::now();
  Collate(table, tableRows, [](const xarray::XArrayDB& t, const com::Variant& key) { return t.Find(0, 0, key); });
  std::printf("  Find, %d list rows into %d:      %10.3f ms\n", tableRows, tableRows,
              Seconds(Clock::now() - start) * 1e3);
  return 0;
}
