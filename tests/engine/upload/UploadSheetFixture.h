#pragma once
// A price-list sheet laid out by the real range component on a real worksheet, with helpers
// that put list codes and rows into it as a person types them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "tests/support/TempHome.h"

namespace testsupport {

class UploadSheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
    ui::SetCurrent(recording);
    xls->Name("Prices");
    NewSheet(xls);
  }
  // The layout object on a worksheet of its own, with the catalogue defined.
  void NewSheet(std::shared_ptr<excel::Worksheet> on) {
    xls = std::move(on);
    sheet = std::make_shared<OrvPriceListEx::clsPriceListSheet>();
    sheet->WrkActive(xls);
    sheet->DefineRanges();
    sheet->IrList()->ApplyDefinitions();
    sheet->OrvPriceList(std::make_shared<OrvPriceListEx::clsOrvPriceList>());
  }
  void TearDown() override { ui::SetCurrent(nullptr); }

  // A standard sheet of that many sales and purchase lists and detail rows (data from row 6).
  void Layout(int32_t sop, int32_t pop, int32_t rows = 10) { sheet->IrList()->LayoutStandardSheet(sop, pop, rows); }

  // Writes a cell of the list at (mode, index); rows count within the column ranges.
  void Put(OrvPriceListEx::eOrvPriceMode mode, int16_t index, const std::string& field, const com::Variant& value,
           int32_t row = 1) {
    sheet->PriceMode(mode);
    sheet->PriceIndex(index);
    Cell(sheet->DetRngName(field), value, row);
  }
  // Writes row `row` of a range by its full name ("product", "sop_VAT02").
  void Cell(const std::string& name, const com::Variant& value, int32_t row = 1) {
    auto range = sheet->IrList()->Item(name);
    range->Item(row)->Value(value);
  }

  TempHome home;
  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> xls = book->ActiveSheet();
  std::shared_ptr<OrvPriceListEx::clsPriceListSheet> sheet;
};

}  // namespace testsupport
