#pragma once
// A company database of its own, a real workbook whose sheet carries a standard price-list
// layout placed through the real range component, and the recording ui service: for what reads
// and writes a sheet against the ERP (the sheet's writes, the download's dialog and process).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "engine/contracts/IrList.h"
#include "engine/data/clsPriceListD.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "tests/engine/data/ErpTestFixture.h"

namespace testsupport {

struct StoredRow {
  std::string product;
  double price = 1;
  std::string customer = "";
  com::Date start{}, end{};
  double newPrice = 0;
  std::string unit = "EA", vat = "N";
};

class SheetErpFixture : public ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
    ui::SetCurrent(recording);
    common::ErrorReport::ResetReportCount();
    xls->Name("Prices");
    sheet = std::make_unique<OrvPriceListEx::clsPriceListSheet>();
    sheet->WrkActive(xls);
    sheet->SageConnection(m_erp);
    sheet->DefineRanges();
    sheet->IrList()->ApplyDefinitions();
  }
  void TearDown() override {
    ui::SetCurrent(nullptr);
    ErpFixture::TearDown();
  }

  // The standard layout of sales and purchase lists with that many detail rows.
  void Layout(int32_t sales, int32_t purchase, int32_t rows = 20) {
    sheet->IrList()->LayoutStandardSheet(sales, purchase, rows);
  }

  // Stores a list's header row and its detail rows; a purchase list belongs to `supplier`.
  void Store(OrvPriceListEx::eOrvPriceMode mode, const std::string& list, const std::vector<StoredRow>& rows,
             const std::string& supplier = "", const std::string& description = "Description") {
    OrvPriceListEx::clsPriceListD o;
    o.PriceMode(mode);
    o.SageConnection(m_erp);
    const std::string customer = mode == OrvPriceListEx::ePOPPriceList ? supplier : "";
    o.Initialise();
    o.price_list(list);
    o.customer_code(customer);
    o.Description(description);
    o.currency_code("GBP");
    o.InsertRow();
    for (const StoredRow& r : rows) {
      o.Initialise();
      o.price_list(list);
      o.product_code(r.product);
      o.customer_code(mode == OrvPriceListEx::ePOPPriceList ? supplier : r.customer);
      o.currency_code("GBP");
      o.price(r.price);
      o.new_price(r.newPrice);
      o.price_start_date(r.start);
      o.price_end_date(r.end);
      o.unit_code(r.unit);
      o.vat_inclusive_flag(r.vat);
      o.InsertRow();
    }
  }

  // A stock item the product readers find.
  void StockItem(const std::string& product, const std::string& description, double price, double cost) {
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost,"
        " expected_cost) values (?, ?, ?, 'EA', ?, ?, ?)",
        {com::Variant(product), com::Variant(description), com::Variant(price), com::Variant(cost), com::Variant(cost),
         com::Variant(cost)});
  }
  // A company setting, then a new connection that reads it (settings are read on connecting).
  void Setting(const std::string& name, const std::string& value) {
    Exec("delete from company_settings where name = ?", {com::Variant(name)});
    Exec("insert into company_settings (name, value) values (?, ?)", {com::Variant(name), com::Variant(value)});
    m_erp = Connect();
    sheet->SageConnection(m_erp);
  }

  // Writes the header cells of a list on the sheet.
  void SheetList(OrvPriceListEx::eOrvPriceMode mode, int16_t index, const std::string& code,
                 const std::string& supplier = "") {
    sheet->PriceMode(mode);
    sheet->PriceIndex(index);
    sheet->IrList()->SetText(sheet->DetRngName("price_list"), code, 1);
    if (mode == OrvPriceListEx::ePOPPriceList) sheet->IrList()->SetText(sheet->DetRngName("supplier"), supplier, 1);
  }

  // The cell of a named range at a row, as the sheet holds it.
  com::Variant Cell(const std::string& name, int32_t row = 1) {
    return sheet->IrList()->Item(name)->Item(row, 1)->Value();
  }

  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> xls = book->ActiveSheet();
  std::unique_ptr<OrvPriceListEx::clsPriceListSheet> sheet;
};

}  // namespace testsupport
