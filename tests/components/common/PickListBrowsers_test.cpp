// The pick lists of the cell browse against the ERP's tables on both providers: what each lists,
// where it starts, the picked-row layout the cell browse reads, and codes holding a quote.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/common/CustomerBrowser.h"
#include "components/common/OpServiceBrowser.h"
#include "components/common/PoServiceBrowser.h"
#include "components/common/StockBrowser.h"
#include "components/common/SupplierPriceListBrowser.h"
#include "platform/com/Error.h"
#include "platform/ui/RecordingService.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace common {
namespace {

// Fills the ERP tables with a few rows per list, in each table at least one code with a quote in
// it, so that a browser that pasted codes into its SQL unescaped would fail.
class PickListBrowsersTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the inserts would run with no usable connection.
    if (IsSkipped() || HasFatalFailure()) return;
    ui::SetCurrent(recording);
    // The three costs differ within a product, so a test can tell which one was read. Z9 has
    // neither unit nor costs, for the null cases. A doubled quote in the SQL stores a single one:
    // O'RING.
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, expected_cost)"
        " values ('A1', 'Anchor', 2.5, 'EACH', 1, 1.5, 1.7), ('O''RING', 'Seal ring', 0.75, 'BOX', 0.2, 0.3, 0.4),"
        " ('Z9', 'Zinc', 9, NULL, NULL, NULL, NULL)");
    Exec(
        "insert into sop_services (product, description, list_price, unit_of_sale, cost)"
        " values ('INSTALL', 'Install', 40, 'HOUR', 25), ('O''HAUL', 'Overhaul', 90, 'DAY', 60)");
    Exec(
        "insert into pop_services (service, description, last_price, unit_code, cost)"
        " values ('FREIGHT', 'Freight', 12, 'EACH', 10), ('O''SEAS', 'Overseas', 30, 'EACH', 28)");
    Exec(
        "insert into customers (customer, name, currency_code)"
        " values ('C001', 'Abbey Ltd', 'GBP'), ('O''NEIL', 'O''Neil''s', 'EUR')");
    Exec(
        "insert into suppliers (supplier, name, currency_code) values ('S1', 'North Ltd', 'GBP'), ('T''2', 'South', "
        "'EUR')");
    // Two header rows (empty product code) and a detail row, which is no list of its own.
    const std::string pop = m_erp->TableNames()->PopPriceTable();
    Exec("insert into " + pop +
         " (price_list, customer_code, product_code, description, currency_code) values"
         " ('Q''1', 'T''2', '', 'Quote''s list', 'EUR'), ('P1', 'S1', '', 'Main', 'GBP'), ('P1', 'S1', 'A1', '', '')");
  }
  void TearDown() override { ui::SetCurrent(nullptr); }

  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
};

// Each case runs one browser through the same steps: options, queued pick, ShowPickList, then
// checks on what was shown and on the picked rows. The two differ in layout, as picked rows can
// have more columns than the list: stock shows 5 with costs, but hands back 8.
TEST_P(PickListBrowsersTest, ListsStartAtTheTextAndPickedRowsKeepTheirLayout) {
  const struct {
    const char* what;
    // A factory and not an object, so every case starts with a fresh browser whose options are all
    // off.
    std::function<std::unique_ptr<PickListBrowser>()> make;
    // In these cases option 1 goes with picking several rows, and for stock option 2 adds the
    // costs; a value of 2 therefore sets both.
    int32_t options;  // options 1 to n set True
    const char* start;
    // Row numbers in the shown list, counted from 0. Their number must equal the row count of the
    // picked rows.
    std::vector<size_t> pick;
    const char* title;
    std::vector<std::string> columns;                     // as shown
    size_t startRow;                                      // where the list starts
    int32_t width;                                        // columns of a picked row
    // Only the cells named here are compared, so columns left out are not checked. Column 0 must
    // come first, because its value is also the expected result.
    std::vector<std::pair<int32_t, com::Variant>> first;  // cells of the first picked row
    bool multiple;
  } cases[] = {
      // Stock: the text begins a code holding a quote; price and cost at 6 and 7.
      {"stock",
       [] { return std::make_unique<StockBrowser>(); },
       2,
       "o'r",
       {1, 2},
       "Stock Items",
       {"Code", "Description", "Unit", "Price", "Cost"},
       1,
       8,
       {{0, com::Variant("O'RING")},
        {1, com::Variant("Seal ring")},
        {2, com::Variant("BOX")},
        {6, com::Variant(0.75)},
        {7, com::Variant(0.2)}},
       true},
      // Without option 2 the costs are neither read nor shown; one row only.
      {"stock, prices only",
       [] { return std::make_unique<StockBrowser>(); },
       0,
       "Z",
       {2},
       "Stock Items",
       {"Code", "Description", "Unit", "Price"},
       2,
       8,
       {{0, com::Variant("Z9")}, {6, com::Variant(9.0)}},
       false},
      {"sales services",
       [] { return std::make_unique<OpServiceBrowser>(); },
       1,
       "O'H",
       {1},
       "Sales Services",
       {"Code", "Description", "Unit", "Price", "Cost"},
       1,
       11,
       {{0, com::Variant("O'HAUL")}, {1, com::Variant("Overhaul")}, {4, com::Variant(90.0)}, {10, com::Variant(60.0)}},
       true},
      {"purchase services",
       [] { return std::make_unique<PoServiceBrowser>(); },
       1,
       "o'",
       {1},
       "Purchase Services",
       {"Code", "Description", "Unit", "Last Price", "Cost"},
       1,
       5,
       {{0, com::Variant("O'SEAS")}, {3, com::Variant(30.0)}, {4, com::Variant(28.0)}},
       true},
      {"customers",
       [] { return std::make_unique<CustomerBrowser>(); },
       1,
       "O'NEIL",
       {1},
       "Customers",
       {"Code", "Name", "Currency"},
       1,
       3,
       {{0, com::Variant("O'NEIL")}, {1, com::Variant("O'Neil's")}},
       true},
      // Supplier lists: header rows only, by supplier; the text may begin the list code.
      {"supplier lists",
       [] { return std::make_unique<SupplierPriceListBrowser>(); },
       0,
       "q'1",
       {1},
       "Supplier Price Lists",
       {"Supplier", "Price List", "Description", "Currency", "Supplier Name"},
       1,
       5,
       {{0, com::Variant("T'2")},
        {1, com::Variant("Q'1")},
        {2, com::Variant("Quote's list")},
        {4, com::Variant("South")}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto browser = c.make();
    browser->SageConnection(m_erp);
    // With options at 0 the loop does nothing and the browser keeps its defaults.
    for (int32_t option = 1; option <= c.options; ++option) browser->BrowseOption(option, true);
    recording->Pick(c.pick);
    com::Variant result;
    browser->ShowPickList(com::Variant(c.start), result);
    const auto& shown = recording->Entries().back().pickList;
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.columns, c.columns);
    // For stock, "o'r" begins O'RING, which follows A1, so the list starts at row 1. For supplier
    // lists "q'1" matches the list code in the second column, not the supplier.
    EXPECT_EQ(shown.start, c.startRow);
    EXPECT_EQ(shown.multiple, c.multiple);
    ASSERT_TRUE(browser->PickMade());
    const auto& rows = *browser->PickedRows();
    EXPECT_EQ(rows.Count(1), static_cast<int32_t>(c.pick.size()));
    EXPECT_EQ(rows.Count(2), c.width);
    for (const auto& [column, value] : c.first) EXPECT_EQ(rows.Value(0, column), value) << "column " << column;
    EXPECT_EQ(result, c.first.front().second);
  }
}

TEST_P(PickListBrowsersTest, StockCostsFollowTheCompanyCostKind) {
  StockBrowser browser;
  browser.SageConnection(std::make_shared<testsupport::WrappedConnection>(m_erp, 3, "EXPECTED"));
  browser.BrowseOption(2, true);
  // Rows 0 and 2 are A1, which has all costs, and Z9, which has none.
  recording->Pick({0, 2});
  com::Variant result;
  browser.ShowPickList(com::Variant(), result);
  const auto& rows = *browser.PickedRows();
  EXPECT_EQ(rows.Value(0, 7), com::Variant(1.7));
  EXPECT_TRUE(rows.Value(1, 7).IsNull()) << "an unknown cost stays unknown";
  // A missing unit or cost is shown as empty text, and the price 9 without decimals.
  EXPECT_EQ(recording->Entries().back().pickList.rows[2], (std::vector<std::string>{"Z9", "Zinc", "", "9", ""}));
}

// Covers two different failures: no connection at all, and an object that is not an ERP
// connection. Both messages name the browser, so the user can tell which list failed.
TEST_P(PickListBrowsersTest, WithoutAnErpConnectionTheListFailsNamingTheBrowser) {
  CustomerBrowser browser;
  com::Variant result;
  EXPECT_COM_ERROR(browser.ShowPickList(com::Variant(), result), com::vbErr::ObjectNotSet,
                   "Object variable or With block variable not set (the CustomerBrowser has no connection)");
  // Handing over the wrong object raises nothing yet; the type is checked when the list is about
  // to be shown.
  browser.SageConnection(std::make_shared<xarray::XArrayDB>());
  EXPECT_COM_ERROR(browser.ShowPickList(com::Variant(), result), com::vbErr::TypeMismatch,
                   "Type mismatch: the CustomerBrowser was given a XArrayDB, not an ERP connection");
}

// The tests above are parameterised and run only through this line, once for each database
// provider.
INSTANTIATE_FOR_PROVIDERS(PickListBrowsersTest);

}  // namespace
}  // namespace common
