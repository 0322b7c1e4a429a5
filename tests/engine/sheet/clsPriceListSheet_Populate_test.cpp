// The sheet's writes of downloaded values, on a real worksheet against a real company database.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "tests/engine/sheet/SheetErpFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

// The parse result is dereferenced without a check, so the text must be a valid ISO date.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }

// The header and its detail line are the source of the values here: a test fills them, the sheet
// copies them into cells, and the cells are read back.
class PopulateSheetTest : public testsupport::SheetErpFixture {
 protected:
  void SetUp() override {
    SheetErpFixture::SetUp();
    // A skip or fatal failure in the base SetUp ends that function alone. It has to be asked for
    // again here, because the sheet may then still be null.
    if (IsSkipped() || HasFatalFailure()) return;
    header->SageConnection(m_erp);
    sheet->OrvPriceList(header);
  }
  clsOrvPriceListDetail& Detail() { return *header->OrvPriceListDetail(); }
  // Sheet and header each hold a mode of their own, so both are set. The index counts from 0 while
  // range names count from 1: index 1 reaches the columns ending in 02.
  void Select(eOrvPriceMode mode, int16_t index, int32_t row = 1) {
    header->PriceMode(mode);
    sheet->PriceMode(mode);
    sheet->PriceIndex(index);
    sheet->Row(row);
  }

  std::shared_ptr<clsOrvPriceList> header = std::make_shared<clsOrvPriceList>();
};

// A tie goes to the even last digit: at 2 decimals 1.125 becomes 1.12 and 1.375 becomes 1.38, at 0
// decimals 2.5 becomes 2 and 3.5 becomes 4. These values are exact in binary, so they are true
// ties; 1.23449 is the plain case beside them.
TEST_P(PopulateSheetTest, StandardPriceAndCostRoundHalvesToEven) {
  struct Case {
    int decimals;
    double price, cost;
    double shownPrice, shownCost;
  } cases[] = {
      {2, 1.125, 1.375, 1.12, 1.38},
      {0, 2.5, 3.5, 2, 4},
      {3, 0.0625, 1.23449, 0.062, 1.234},
  };
  Layout(1, 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decimals);
    const std::string product = "P" + std::to_string(n++);
    StockItem(product, "Item", c.price, c.cost);
    Setting("StockValueDecimals", std::to_string(c.decimals));
    // Setting has just replaced m_erp and passed the new connection to the sheet alone. Without
    // this line the header would stay on the connection opened before the setting changed.
    header->SageConnection(m_erp);
    Select(eSOPPriceList, 0, 2);
    Detail().ProductCode(product);
    // The test gives the line just a code; the description, price and cost checked below were
    // stored in the stock row alone.
    ASSERT_TRUE(Detail().ValidateProductCode());
    sheet->PopulateDetailHeadings();
    EXPECT_DOUBLE_EQ(Cell("standard_price", 2).ToDouble(), c.shownPrice);
    EXPECT_DOUBLE_EQ(Cell("standard_cost", 2).ToDouble(), c.shownCost);
    EXPECT_EQ(Cell("product_desc", 2).ToString(), "Item");
    EXPECT_EQ(Cell("product", 2).ToString(), product);
  }
}

TEST_P(PopulateSheetTest, PriceDetailsWriteDatesOnlyForADatedRow) {
  Layout(2, 0);
  Select(eSOPPriceList, 1, 3);
  // a row without a start date leaves both date cells as they were, even with an end date
  sheet->IrList()->SetText("sop_start_date02", "keep", 3);
  Detail().EndDate(D("2024-05-31"));
  Detail().price(12.5);
  Detail().NewPrice(13);
  Detail().VATIndicator("Y");
  Detail().UnitCode("BOX");
  sheet->PopulateDetailRanges();
  EXPECT_EQ(Cell("sop_start_date02", 3).ToString(), "keep");
  EXPECT_TRUE(Cell("sop_end_date02", 3).IsEmpty());
  EXPECT_EQ(Cell("sop_price02", 3).ToDouble(), 12.5);
  EXPECT_EQ(Cell("sop_new_price02", 3).ToDouble(), 13);
  EXPECT_EQ(Cell("sop_VAT02", 3).ToString(), "Y");
  EXPECT_EQ(Cell("sop_unit_code02", 3).ToString(), "BOX");
  EXPECT_TRUE(Cell("sop_price01", 3).IsEmpty());  // another list's columns untouched

  // The end date is still on the line from before, so adding the start date is enough to have both
  // cells written.
  Detail().StartDate(D("2024-05-01"));
  sheet->PopulatePriceDetails();
  ASSERT_TRUE(Cell("sop_start_date02", 3).IfDate());
  EXPECT_EQ(*Cell("sop_start_date02", 3).IfDate(), D("2024-05-01"));
  EXPECT_EQ(*Cell("sop_end_date02", 3).IfDate(), D("2024-05-31"));
}

TEST_P(PopulateSheetTest, HeaderWritesSupplierOnlyInPurchaseMode) {
  Layout(1, 1);
  header->PriceList("A01");
  header->CurrencyCode("GBP");
  header->Description("Trade");
  // The supplier is filled in before the sales write, so the empty supplier cell below is due to
  // the mode and not to a missing value.
  header->Supplier("S100");
  Select(eSOPPriceList, 0);
  sheet->PopulateHeaderRanges();
  EXPECT_EQ(Cell("sop_price_list01").ToString(), "A01");
  EXPECT_EQ(Cell("sop_currency_code01").ToString(), "GBP");
  EXPECT_EQ(Cell("sop_description01").ToString(), "Trade");
  EXPECT_TRUE(Cell("pop_supplier01").IsEmpty());

  Select(ePOPPriceList, 0);
  header->Supplier("S100");
  sheet->PopulateHeaderRanges();
  EXPECT_EQ(Cell("pop_price_list01").ToString(), "A01");
  EXPECT_EQ(Cell("pop_supplier01").ToString(), "S100");
}

TEST_P(PopulateSheetTest, WritesToRangesTheSheetLacksChangeNothing) {
  Layout(1, 1);
  // The writes below aim at most of these names once they are gone. sop_end_date01 and sop_price01
  // stay placed, which shows that a missing start date or VAT column doesn't stop the fields
  // beside it.
  for (const char* name : {"pop_supplier01", "sop_description01", "customer_name", "sop_VAT01", "sop_start_date01"}) {
    sheet->IrList()->RemoveRange(name);
  }
  Select(ePOPPriceList, 0);
  sheet->PopulateSupplierRange("S100");
  Select(eSOPPriceList, 0, 1);
  sheet->PopulateDescriptionRange("Trade");
  Detail().StartDate(D("2024-01-01"));
  Detail().EndDate(D("2024-01-31"));
  Detail().VATIndicator("N");
  Detail().price(2);
  sheet->PopulatePriceDetails();
  EXPECT_EQ(Cell("sop_price01").ToDouble(), 2);
  EXPECT_TRUE(Cell("sop_end_date01").IfDate());
  EXPECT_EQ(Cell("pop_price_list01").ToString(), "");
  sheet->PopulatePOPPriceListRange("P5");  // still in sales mode: the sales list's code cell
  EXPECT_EQ(Cell("sop_price_list01").ToString(), "P5");
}

// Excel can take an entry that begins with =, +, - or @ as a formula. Each of the codes and texts
// here begins with one of them and has to arrive in its cell as a string.
TEST_P(PopulateSheetTest, TextThatLooksLikeAFormulaStaysText) {
  Layout(1, 0);
  header->PriceList("=1+");
  header->Description("=SUM(A1:A9)");
  header->CurrencyCode("@x");
  Select(eSOPPriceList, 0, 1);
  sheet->PopulateHeaderRanges();
  Detail().ProductCode("+44");
  Detail().UnitCode("-1");
  sheet->PopulateDetailRanges();
  for (const char* name :
       {"sop_price_list01", "sop_description01", "sop_currency_code01", "product", "sop_unit_code01"}) {
    SCOPED_TRACE(name);
    const auto cell = sheet->IrList()->Item(name)->Item(1, 1);
    EXPECT_TRUE(cell->Value().IfString());
  }
  EXPECT_EQ(Cell("sop_description01").ToString(), "=SUM(A1:A9)");
}

TEST_P(PopulateSheetTest, AFailureNamesTheProcedure) {
  // With no header object the first step, the headings, already fails. Both procedure names in the
  // source show that PopulateDetailRanges passes the inner error on and adds its own context.
  sheet->OrvPriceList(nullptr);
  Layout(1, 0);
  try {
    sheet->PopulateDetailRanges();
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbErr::ObjectNotSet);
    EXPECT_NE(e.Source().find("PopulateDetailHeadings of Class Module clsPriceListSheet Line#:1"), std::string::npos)
        << e.Source();
    EXPECT_NE(e.Source().find("PopulateDetailRanges of Class Module clsPriceListSheet Line#:1"), std::string::npos);
  }
}

// TEST_P bodies run just for the parameters supplied here; without this line none of the tests
// above would run.
INSTANTIATE_FOR_PROVIDERS(PopulateSheetTest);

}  // namespace
}  // namespace OrvPriceListEx
