// The cell browse on a real sheet laid out with the engine's catalogue, the real range
// component and the ERP's tables on both providers; the pick lists answered by a recording ui.

#include "engine/lookup/clsOrvPriceBrowse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "engine/contracts/IrList.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "tests/engine/data/ErpTestFixture.h"

namespace OrvPriceListEx {
namespace {

// Drives the browse object the way a user would: a test points it at a cell, queues the rows the
// recording ui will answer with, calls a browse method, then compares the sheet's texts and the
// reported errors. SetUp seeds the ERP tables, lays the named ranges on a fresh workbook and hands
// both layout and connection to the browse object. The queued pick and the active cell are state
// held between calls, so both are set before each browse that is meant to write.
class clsOrvPriceBrowseTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is tested
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    com::ClassRegistry::RegisterServer(std::string(PRICESHEET_BINARY_DIR) + "/lib/RangeKit.so");
    ui::SetCurrent(recording);
    // Picks name rows by zero-based position in the list: 0 is A1, 1 is B'2, 2 is C3 and 3 is D4.
    // The doubled quote stores a code containing a quote, and D4 has only a code and a
    // description, so its amounts are unknown.
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, expected_cost)"
        " values ('A1', 'Anchor', 2.5, 'EACH', 1.25, 0, 0), ('B''2', 'Bolt', 0.5, 'BOX', 0.2, 0, 0),"
        " ('C3', 'Clip', 1, 'EACH', 0.4, 0, 0), ('D4', 'Dowel', NULL, NULL, NULL, NULL, NULL)");
    Exec(
        "insert into sop_services (product, description, list_price, unit_of_sale, cost)"
        " values ('FIT', 'Fitting', 40, 'HOUR', 25)");
    Exec(
        "insert into pop_services (service, description, last_price, unit_code, cost)"
        " values ('HAUL', 'Haulage', 12, 'EACH', 10)");
    Exec("insert into customers (customer, name, currency_code) values ('C001', 'Abbey Ltd', 'GBP')");
    Exec("insert into suppliers (supplier, name, currency_code) values ('S1', 'North Ltd', 'GBP')");
    Exec("insert into currencies (code, name) values ('GBP', 'Pound')");
    // The table's name comes from the connection. Its customer_code column carries the supplier
    // here: S1 is what the purchase list test expects back in L1.
    Exec("insert into " + m_erp->TableNames()->PopPriceTable() +
         " (price_list, customer_code, product_code, description, currency_code)"
         " values ('P7', 'S1', '', 'Northern list', 'GBP')");

    sheet = book->ActiveSheet();
    sheet->Name("Prices");
    layout = std::make_unique<clsPriceListSheet>();
    layout->WrkActive(sheet);
    layout->DefineRanges();
    contracts::IrList& list = *layout->IrList();
    list.ApplyDefinitions();
    // Column ranges start on sheet row 2, so range row n is sheet row n + 1: A6 is row 5 of
    // "product". Row 1 holds the single header cells of sales list 01 and purchase list 03, above
    // the price columns of the same lists.
    for (const auto& [name, address] : std::vector<std::pair<std::string, std::string>>{
             {"product", "A2:A21"},
             {"product_desc", "B2:B21"},
             {"standard_price", "C2:C21"},
             {"standard_cost", "D2:D21"},
             {"customer", "E2:E21"},
             {"customer_name", "F2:F21"},
             {"sop_price_list01", "H1"},
             {"sop_currency_code01", "I1"},
             {"sop_description01", "J1"},
             {"sop_price01", "H2:H21"},
             {"sop_new_price01", "I2:I21"},
             {"pop_supplier03", "L1"},
             {"pop_price_list03", "M1"},
             {"pop_description03", "N1"},
             {"pop_price03", "L2:L21"},
             {"pop_new_price03", "M2:M21"},
         }) {
      list.PlaceRange(name, address);
    }
    browse.PriceListSheet(layout.get());
    browse.SageConnection(m_erp);
    common::ErrorReport::ResetReportCount();
  }
  // GoogleTest calls this even when SetUp returned early, so it may run without the recording ui
  // ever having been installed.
  void TearDown() override { ui::SetCurrent(nullptr); }

  void At(const char* address) { browse.ActiveCell(sheet->Range(address)); }
  std::string Cell(const char* address) { return sheet->Range(address)->Text().ToString(); }
  // The texts of the cells of a block, row by row, "|" between cells.
  std::vector<std::string> Rows(const char* first, int32_t rows, int32_t columns) {
    // Empty cells still get their separators, so a blank row of four cells reads "|||" and one of
    // three reads "||".
    std::vector<std::string> out;
    auto start = sheet->Range(first);
    for (int32_t r = 0; r < rows; ++r) {
      std::string line;
      for (int32_t c = 0; c < columns; ++c) line += (c ? "|" : "") + start->Offset(r, c)->Text().ToString();
      out.push_back(line);
    }
    return out;
  }

  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  // Members are initialised in declaration order, so the application has to stay above the
  // workbook it creates.
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> sheet;
  std::unique_ptr<clsPriceListSheet> layout;  // made once the range component is registered
  // Declared after the layout and so destroyed before it; SetUp gives this object a raw pointer to
  // that layout.
  clsOrvPriceBrowse browse;
};

TEST_P(clsOrvPriceBrowseTest, PickedProductsFillTheirRowsFromTheActiveCell) {
  // Old contents tell "not written" from "written as empty": the purchase service must leave
  // "kept" in C3, while D4's unknown amounts must clear the 9 and 8 in row 12.
  sheet->Range("C3")->Value(com::Variant("kept"));
  sheet->Range("C12")->Value(com::Variant(9.0));
  sheet->Range("D12")->Value(com::Variant(8.0));
  const struct {
    const char* what;
    void (clsOrvPriceBrowse::*browse)();
    const char* cell;
    std::vector<size_t> pick;
    const char* first;
    std::vector<std::string> rows;  // product|description|standard price|standard cost
  } cases[] = {
      // Three stock items on the fifth row land on rows 5 to 7.
      {"stock",
       &clsOrvPriceBrowse::BrowseStock,
       "A6",
       {0, 1, 2},
       "A6",
       {"A1|Anchor|2.5|1.25", "B'2|Bolt|0.5|0.2", "C3|Clip|1|0.4", "|||"}},
      // A purchase service writes no standard price.
      {"purchase service", &clsOrvPriceBrowse::BrowsePOService, "A3", {0}, "A3", {"HAUL|Haulage|kept|10"}},
      {"sales service", &clsOrvPriceBrowse::BrowseService, "A4", {0}, "A4", {"FIT|Fitting|40|25"}},
      // Unknown amounts leave their cells empty.
      {"no price", &clsOrvPriceBrowse::BrowseStock, "A12", {3}, "A12", {"D4|Dowel||"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    At(c.cell);
    // The pick is queued first because the list is opened and answered inside the browse call.
    recording->Pick(c.pick);
    (browse.*c.browse)();
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_EQ(recording->Errors().size(), 0u) << recording->Errors().front().description;
    EXPECT_EQ(Rows(c.first, static_cast<int32_t>(c.rows.size()), 4), c.rows);
  }
  // The row comparison sees only text and could not tell the number 2.5 from the string "2.5".
  EXPECT_TRUE(sheet->Range("C6")->Value().IfDouble()) << "a price stays a number in its cell";
  // Entries pile up over the loop, so the front one still belongs to the first case, the stock
  // browse.
  EXPECT_EQ(recording->Entries().front().pickList.title, "Stock Items");
}

TEST_P(clsOrvPriceBrowseTest, AvailabilityFollowsTheCellsRange) {
  sheet->Range("A2")->Value(com::Variant("A1"));
  const struct {
    const char* cell;
    bool available, services, viewStock;
  } cases[] = {
      {"Z50", false, false, false},  // outside every range
      {"A2", true, true, true},      // a product cell with a product
      {"A3", true, true, false},     // ... and without
      {"J1", false, false, false},   // a description cell is not browsable
      {"E4", true, false, false},    // customer
      {"L1", true, false, false},    // supplier of list 3
      {"C4", false, false, false},   // standard price: download only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // One browse object moves through all the cells, so an answer kept from the previous cell
    // would show: going from A2 to A3 must turn the stock view off again.
    At(c.cell);
    EXPECT_EQ(browse.BrowseAvailable(), c.available);
    EXPECT_EQ(browse.BrowseServicesAvailable(), c.services);
    EXPECT_EQ(browse.ViewStockAvailable(), c.viewStock);
  }
  EXPECT_TRUE(recording->Errors().empty());
}

TEST_P(clsOrvPriceBrowseTest, BrowsesWhereNoneAppliesReportAndWriteNothing) {
  // Z50 lies in no range, whereas B3 and J1 lie in ranges that offer no browse; both kinds must
  // give the same error, with the called method named in its context.
  const struct {
    const char* cell;
    void (clsOrvPriceBrowse::*browse)();
    const char* context;
  } cases[] = {
      {"Z50", &clsOrvPriceBrowse::BrowseStock, "BrowseStock of Class Module clsOrvPriceBrowse"},
      {"B3", &clsOrvPriceBrowse::BrowsePOService, "BrowsePOService of Class Module clsOrvPriceBrowse"},
      {"J1", &clsOrvPriceBrowse::BrowseRanges, "BrowseRanges of Class Module clsOrvPriceBrowse"},
      {"Z50", &clsOrvPriceBrowse::BrowseRanges, "BrowseRanges of Class Module clsOrvPriceBrowse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // Drops the previous case's report, so that exactly one error can be expected below.
    recording->Clear();
    At(c.cell);
    (browse.*c.browse)();
    const auto errors = recording->Errors();
    // Stops the test here if nothing was reported, before the first element is read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, com::vbObjectError);
    EXPECT_EQ(errors[0].description, "Browse not available for this Excel cell");
    EXPECT_EQ(errors[0].context, c.context);
  }
  EXPECT_EQ(Cell("J1"), "");
}

TEST_P(clsOrvPriceBrowseTest, BrowseRangesPicksByTheRangesType) {
  // A purchase list picked on the supplier cell of list 3 fills that list's header.
  At("L1");
  recording->Pick({0});
  browse.BrowseRanges();
  // One pick on the supplier cell fills three neighbouring header cells: supplier, price list and
  // description.
  EXPECT_EQ(Rows("L1", 1, 3), (std::vector<std::string>{"S1|P7|Northern list"}));
  // Customers go into the customer columns from the cell's row.
  At("E3");
  recording->Pick({0});
  browse.BrowseRanges();
  EXPECT_EQ(Rows("E3", 1, 2), (std::vector<std::string>{"C001|Abbey Ltd"}));
  // A product cell is a stock browse; a sales list's currency goes to the range browser.
  At("A8");
  recording->Pick({2});
  browse.BrowseRanges();
  EXPECT_EQ(Rows("A8", 1, 2), (std::vector<std::string>{"C3|Clip"}));
  At("I1");
  recording->Pick({0});
  browse.BrowseRanges();
  EXPECT_EQ(Cell("I1"), "GBP");
  EXPECT_TRUE(recording->Errors().empty()) << recording->Errors().front().description;
}

TEST_P(clsOrvPriceBrowseTest, PickedRowsPastTheEndOfTheRangeAreRefusedWhole) {
  At("A20");  // row 19 of 20
  // Three rows from row 19 would end at row 21, but the range ends at 20, so only 20 - 19 + 1 = 2
  // fit.
  recording->Pick({0, 1, 2});
  browse.BrowseStock();
  const auto errors = recording->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].description,
            "3 rows were picked at Prices!A20, but from row 19 only 2 fit in the range \"product\" (it has 20 rows); "
            "nothing was written");
  EXPECT_EQ(errors[0].context, "BrowseStock of Class Module clsOrvPriceBrowse");
  // A20 and A21 could have taken the first two products; they stay blank because the check covers
  // the whole pick before anything is written.
  EXPECT_EQ(Rows("A20", 2, 4), (std::vector<std::string>{"|||", "|||"}));
}

TEST_P(clsOrvPriceBrowseTest, NothingPickedChangesNothing) {
  At("A2");
  // An empty pick counts as a normal outcome, neither an error nor a reason to blank cells, for
  // stock rows and list headers alike.
  recording->Pick({});
  browse.BrowseStock();
  At("L1");
  recording->Pick({});
  browse.BrowseRanges();
  EXPECT_TRUE(recording->Errors().empty());
  EXPECT_EQ(Rows("A2", 1, 4), (std::vector<std::string>{"|||"}));
  EXPECT_EQ(Rows("L1", 1, 3), (std::vector<std::string>{"||"}));
}

// TEST_P bodies run only for the parameters supplied by an instantiation, here once for each
// provider.
INSTANTIATE_FOR_PROVIDERS(clsOrvPriceBrowseTest);

}  // namespace
}  // namespace OrvPriceListEx
