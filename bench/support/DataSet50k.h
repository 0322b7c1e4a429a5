#pragma once
// The 50k data set of the upload and download benchmarks: an ERP company of 20,000 stock items
// and 2,000 customers (besides the demo data) that already holds ten sales lists B01 to B10, and
// a sheet in the standard layout with those ten lists of 5,000 rows each (a tenth of them
// dated), at prices one above the stored ones. The workbook needs the range component
// registered in the settings home of the run.

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/ErpDataSet.h"
#include "engine/contracts/IrList.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/ado/Connection.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"

namespace bench {

inline constexpr int k50kStockItems = 20000;
inline constexpr int k50kCustomers = 2000;
inline constexpr int k50kLists = 10;
inline constexpr int k50kRows = 5000;

// Fills an empty company (an SQLite file or a PostgreSQL database) with the ERP and the stored lists.
inline void Write50kErp(const std::string& connectionString) {
  auto connection = std::make_shared<ado::Connection>();
  connection->Open(connectionString, ado::OpenMode::CreateIfMissing);
  FillErp(connection, k50kStockItems, k50kCustomers);
  StoreSalesLists(connection, k50kLists, k50kRows, k50kStockItems, k50kCustomers);
  connection->Close();
}

inline std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The standard layout of the data set, its list headers filled (code, currency, description)
// and, with `withRows`, every row of every list.
inline void Write50kLayout(const std::filesystem::path& file, bool withRows) {
  auto app = excel::Application::Create();
  auto book = app->Workbooks()->Add();
  auto sheet = book->ActiveSheet();
  sheet->Name("Prices");
  OrvPriceListEx::clsPriceListSheet layout;
  layout.WrkActive(sheet);
  layout.DefineRanges();
  contracts::IrList& list = *layout.IrList();
  list.LayoutStandardSheet(k50kLists, 0, k50kRows);
  for (int l = 0; l < k50kLists; ++l) {
    const std::string n = TwoDigits(l + 1);
    list.SetText("sop_price_list" + n, GeneratedListCode(l), 1);
    list.SetText("sop_currency_code" + n, "GBP", 1);
    list.SetText("sop_description" + n, "Bench list " + std::to_string(l + 1), 1);
    for (int r = 0; withRows && r < k50kRows; ++r) {
      const SalesLine line = GeneratedSalesLine(l, r, k50kStockItems, k50kCustomers);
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

inline void Write50kWorkbook(const std::filesystem::path& file) { Write50kLayout(file, true); }

}  // namespace bench
