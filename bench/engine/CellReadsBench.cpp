// Reading a price list's cells as an upload reads them, each column taken once for the list and
// then read by row, against reading the same cells at places resolved once beforehand (the floor
// such reads can reach). The read by range name and row, which finds the range again for every
// cell, is timed too and shown for information. The sheet holds 5,000 rows of a product, a price
// and a date column.
//   bench_cell_reads [rounds = 7]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/Timing.h"
#include "components/rangekit/RangeList.h"
#include "platform/com/Date.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"

namespace {

constexpr int kRows = 5000;

struct Totals {
  size_t textBytes = 0;
  double numbers = 0;
  double dates = 0;
  bool operator==(const Totals&) const = default;
};

// Through the range list: each read names its range.
Totals ReadByName(rangekit::RangeList& list) {
  Totals t;
  std::string text;
  double number = 0;
  com::Date date;
  for (int row = 1; row <= kRows; ++row) {
    if (list.GetText("product", text, row)) t.textBytes += text.size();
    if (list.GetNumber("sop_price01", number, row)) t.numbers += number;
    if (list.GetDate("sop_start_date01", date, row)) t.dates += date.Value();
  }
  return t;
}

// Through columns of the range list, taken once as an upload takes them for each list.
Totals ReadByColumn(rangekit::RangeList& list) {
  Totals t;
  std::string text;
  double number = 0;
  com::Date date;
  const auto product = list.Column("product");
  const auto price = list.Column("sop_price01");
  const auto start = list.Column("sop_start_date01");
  for (int row = 1; row <= kRows; ++row) {
    if (product->GetText(text, row)) t.textBytes += text.size();
    if (price->GetNumber(number, row)) t.numbers += number;
    if (start->GetDate(date, row)) t.dates += date.Value();
  }
  return t;
}

// The same cells at their rows and columns, the columns found once.
Totals ReadResolved(excel::Worksheet& sheet) {
  Totals t;
  for (int row = 2; row <= kRows + 1; ++row) {
    const com::Variant product = sheet.CellValue(row, 1);
    if (!product.IsEmpty()) t.textBytes += product.ToString().size();
    const com::Variant price = sheet.CellValue(row, 2);
    if (!price.IsEmpty()) t.numbers += price.ToDouble();
    const com::Variant start = sheet.CellValue(row, 3);
    if (!start.IsEmpty()) t.dates += start.ToDate().Value();
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  auto app = excel::Application::Create();
  auto book = app->Workbooks()->Add();
  auto sheet = book->ActiveSheet();
  sheet->Name("Prices");
  for (int row = 2; row <= kRows + 1; ++row) {
    sheet->Cells(row, 1)->Value(com::Variant("PRODUCT-" + std::to_string(row)));
    sheet->Cells(row, 2)->Value(com::Variant(1.25 * row));
    if (row % 10 == 0) sheet->Cells(row, 3)->Value(com::Variant(com::Date(45000.0 + row % 365)));
  }
  // Names of both scopes and a few others, as a real price sheet holds them.
  for (int n = 1; n <= 30; ++n) book->Names()->Add("other" + std::to_string(n), "=Prices!$Z$1");
  const std::string rows = std::to_string(kRows + 1);
  sheet->Names()->Add("product", "=Prices!$A$2:$A$" + rows);
  sheet->Names()->Add("sop_price01", "=Prices!$B$2:$B$" + rows);
  book->Names()->Add("sop_start_date01", "=Prices!$C$2:$C$" + rows);

  rangekit::RangeList list;
  list.Worksheet(sheet);
  const Totals floor = ReadResolved(*sheet);
  if (!(ReadByColumn(list) == floor) || !(ReadByName(list) == floor)) {
    std::fprintf(stderr, "the reads through columns, by name and at resolved places disagree\n");
    return 1;
  }
  const auto times = bench::Alternate(
      rounds, [&] { ReadByColumn(list); }, [&] { ReadResolved(*sheet); });
  const auto byName = bench::Alternate(
      rounds, [&] { ReadByName(list); }, [&] { ReadResolved(*sheet); });
  const double reads = 3.0 * kRows;
  std::printf("cell reads of %d rows x 3 columns (median of %d):\n", kRows, std::max(rounds, 5));
  std::printf("  through columns taken once: %8.3f us a read\n", times.subject / reads * 1e6);
  std::printf("  at resolved places:         %8.3f us a read\n", times.baseline / reads * 1e6);
  std::printf("  by range name and row:      %8.3f us a read (%.2f times the places, for information)\n",
              byName.subject / reads * 1e6, byName.subject / byName.baseline);
  return bench::PrintRatios({{"cell_reads", times.subject / times.baseline, 1.5}});
}
