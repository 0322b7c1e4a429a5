// The download from a real company database into a real worksheet, the selection dialog
// answered through the recording ui service.

#include "engine/download/clsOrvPriceDown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "engine/download/clsPriceListArray.h"
#include "tests/engine/sheet/SheetErpFixture.h"

namespace OrvPriceListEx {
namespace {

// The result of FromIso is dereferenced without a test, so the literal has to be a valid ISO date.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }

class PriceDownTest : public testsupport::SheetErpFixture {
 protected:
  void SetUp() override {
    SheetErpFixture::SetUp();
    // A skip or fatal failure in the base SetUp only ends that function, so it has to be tested
    // here before the sheet and the connection are used.
    if (IsSkipped() || HasFatalFailure()) return;
    down.PriceListSheet(sheet.get());
    down.SageConnection(m_erp);
  }
  // Runs the download with the dialog answered by `script`.
  void Download(const std::string& script) {
    // The dialog is modal, so its answer must be queued before the download starts;
    // DownloadPriceLists returns only after the dialog has closed.
    recording->AnswerDialog(script);
    down.DownloadPriceLists();
  }
  // Gives the descriptions alone, so that a failed comparison with an expected list prints the
  // texts.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& e : recording->Errors()) out.push_back(e.description);
    return out;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : recording->Messages()) out.push_back(m.text);
    return out;
  }
  // Reads a cell as text, with row 1 as the first row of the range. An empty cell and an empty
  // text both give "", so tests that must tell them apart ask Cell(...).IsEmpty() instead.
  std::string Text(const std::string& name, int32_t row = 1) {
    const com::Variant v = Cell(name, row);
    return v.IsEmpty() ? "" : v.ToString();
  }

  clsOrvPriceDown down;
};

// Five stored records make four rows: the undated P1 records of A01 and B02 share a key and so
// fill one row with 11 and 12, while each of the other three records gets a row of its own.
TEST_P(PriceDownTest, WritesHeadersAndCollatedRowsOfEveryChosenList) {
  Exec("insert into customers (customer, name, currency_code) values ('C1', 'First Customer', 'GBP')");
  // Only P1 becomes a stock item. P2 is left out so that its row has to show NOT FOUND and empty
  // standard values.
  StockItem("P1", "Widget", 10, 4);
  Store(eSOPPriceList, "A01", {{"P1", 11}, {"P1", 9, "C1", D("2024-01-01"), D("2024-01-31")}}, "", "Trade");
  Store(eSOPPriceList, "B02", {{"P1", 12}, {"P2", 22, "", {}, {}, 23, "BOX", "Y"}}, "", "Retail");
  // A purchase list is stored under a supplier, and the same list code could exist under another
  // one; the dialog text below therefore names both, the supplier padded to eight characters, then
  // a dash and the code.
  Store(ePOPPriceList, "P5", {{"P1", 5, "", D("2024-02-01"), D("2024-02-29")}}, "S100", "Buying");
  Layout(2, 1, 10);
  Download(
      "type TDBCSOPPriceList(0) A01; type TDBCSOPPriceList(1) B02; type TDBCPOPPriceList(0) \"S100    -P5\";"
      "click OK");
  // Stops here on an error, since the cell checks below would only repeat it.
  ASSERT_EQ(Errors(), std::vector<std::string>{});

  // Box 0 of the dialog belongs to the ranges ending in 01, box 1 to those ending in 02.
  EXPECT_EQ(Text("sop_price_list01"), "A01");
  EXPECT_EQ(Text("sop_description01"), "Trade");
  EXPECT_EQ(Text("sop_currency_code01"), "GBP");
  EXPECT_EQ(Text("sop_description02"), "Retail");
  EXPECT_EQ(Text("pop_price_list01"), "P5");
  EXPECT_EQ(Text("pop_supplier01"), "S100");
  EXPECT_EQ(Text("pop_description01"), "Buying");

  // Sorted by key: P1 undated, P1 dated (the purchase key: dates where a sales key has its
  // customer), P1 for C1 dated, P2.
  const std::vector<std::vector<std::string>> expected = {
      {"P1", "", "Widget", "11", "12", ""},
      {"P1", "", "Widget", "", "", "5"},
      {"P1", "C1", "Widget", "9", "", ""},
      {"P2", "", "NOT FOUND", "", "22", ""},
  };
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    // The trace shows r counted from 0, while the sheet's rows count from 1.
    const int32_t row = static_cast<int32_t>(r) + 1;
    EXPECT_EQ((std::vector<std::string>{Text("product", row), Text("customer", row), Text("product_desc", row),
                                        Text("sop_price01", row), Text("sop_price02", row), Text("pop_price01", row)}),
              expected[r]);
  }
  EXPECT_EQ(Text("customer_name", 3), "First Customer");
  EXPECT_EQ(Cell("standard_price", 1).ToDouble(), 10);
  EXPECT_EQ(Cell("standard_cost", 1).ToDouble(), 4);
  // Asserted first because the next line dereferences the date, which a cell without one does not
  // have.
  ASSERT_TRUE(Cell("sop_start_date01", 3).IfDate());
  EXPECT_EQ(*Cell("sop_start_date01", 3).IfDate(), D("2024-01-01"));
  ASSERT_TRUE(Cell("pop_end_date01", 2).IfDate());
  EXPECT_EQ(*Cell("pop_end_date01", 2).IfDate(), D("2024-02-29"));
  // An undated record must leave the date cell empty, not write a zero date into it.
  EXPECT_TRUE(Cell("sop_start_date01", 1).IsEmpty());
  // an unknown product takes no standard price from the product read before it
  EXPECT_TRUE(Cell("standard_price", 4).IsEmpty());
  EXPECT_TRUE(Cell("standard_cost", 4).IsEmpty());
  // These three values come from the last fields of P2's record in B02 and belong in that list's
  // own columns, those ending in 02.
  EXPECT_EQ(Text("sop_VAT02", 4), "Y");
  EXPECT_EQ(Text("sop_unit_code02", 4), "BOX");
  EXPECT_EQ(Cell("sop_new_price02", 4).ToDouble(), 23);
  EXPECT_TRUE(Cell("product", 5).IsEmpty());
}

// One header cell and one product cell are filled beforehand, so clearing either part before the
// answer is known would show.
TEST_P(PriceDownTest, CancelLeavesTheSheetUntouched) {
  Layout(1, 0);
  SheetList(eSOPPriceList, 0, "OLD");
  sheet->IrList()->SetText("product", "KEEP", 1);
  Download("click Cancel");
  EXPECT_EQ(Text("product"), "KEEP");
  EXPECT_EQ(Text("sop_price_list01"), "OLD");
  EXPECT_TRUE(Errors().empty());
}

TEST_P(PriceDownTest, ListsWithoutRowsClearTheSheetAndSaySo) {
  // The list exists but has no rows. It therefore passes the dialog's check, and the failure comes
  // from the download itself.
  Store(eSOPPriceList, "A01", {});
  Layout(1, 0);
  sheet->IrList()->SetText("product", "OLD", 1);
  Download("type TDBCSOPPriceList(0) A01; click OK");
  EXPECT_EQ(Errors(), std::vector<std::string>{"No records found for any price list"});
  EXPECT_EQ(recording->Errors()[0].context, "DownloadPriceLists of Class Module clsOrvPriceDown Line#:6");
  // The old product is gone although the download failed, so the sheet is cleared before the
  // missing rows are reported.
  EXPECT_EQ(Text("product"), "");
}

TEST_P(PriceDownTest, MoreRowsThanTheSheetHasFailsAfterTheRowsThatFit) {
  std::vector<testsupport::StoredRow> rows;
  // P0 to P6 priced 1 to 7; with one digit in each code, sorting by product keeps this order.
  for (int i = 0; i < 7; ++i) rows.push_back({"P" + std::to_string(i), 1.0 + i});
  Store(eSOPPriceList, "A01", rows);
  Layout(1, 0, 5);
  Download("type TDBCSOPPriceList(0) A01; click OK");
  ASSERT_EQ(Errors(), std::vector<std::string>{"Price Lists have too many rows for the ranges you have defined"});
  // The source is a trail of several procedures, so the entry is searched for rather than compared
  // whole.
  EXPECT_NE(recording->Errors()[0].source.find("DownloadXArray of Class Module clsOrvPriceDown Line#:4"),
            std::string::npos)
      << recording->Errors()[0].source;
  // With seven rows for five places, P0 to P4 are written and stay; the error is raised for the
  // sixth.
  EXPECT_EQ(Text("product", 5), "P4");
}

// Boxes 0 and 2 are filled and box 1 is blank. Reading stops at the blank one, so C03 is neither
// loaded nor named on the sheet, although it exists.
TEST_P(PriceDownTest, ABlankSelectionEndsTheListsOfItsMode) {
  Store(eSOPPriceList, "A01", {{"P1", 1}});
  Store(eSOPPriceList, "C03", {{"P3", 3}});
  Layout(3, 0);
  Download("type TDBCSOPPriceList(0) A01; type TDBCSOPPriceList(2) C03; click OK");
  ASSERT_TRUE(Errors().empty());
  EXPECT_EQ(down.PriceListArray().ListsLoadedCount(), 1);
  EXPECT_EQ(Text("sop_price_list03"), "");
  // P3 would have stood in row 2 if C03 had been loaded.
  EXPECT_EQ(Text("product", 2), "");
}

TEST_P(PriceDownTest, ARowOfTheSecondListOnlyGetsItsProductAndOnlyItsPrices) {
  Store(eSOPPriceList, "A01", {{"P1", 1}});
  Store(eSOPPriceList, "B02", {{"P2", 2}});
  Layout(2, 0);
  Download("type TDBCSOPPriceList(0) A01; type TDBCSOPPriceList(1) B02; click OK");
  ASSERT_TRUE(Errors().empty());
  EXPECT_EQ(Text("product", 2), "P2");
  // Checked for emptiness, because a 0 in the first list's column would look like a real price.
  EXPECT_TRUE(Cell("sop_price01", 2).IsEmpty());
  EXPECT_TRUE(Cell("sop_VAT01", 2).IsEmpty());
  EXPECT_EQ(Cell("sop_price02", 2).ToDouble(), 2);
}

TEST_P(PriceDownTest, WarnsOnceOfDataTheSheetHasNoRangesFor) {
  // Two customers in one list, to show that the warning comes once and not for each row.
  Store(eSOPPriceList, "A01", {{"P1", 1, "C1"}, {"P2", 1, "C2"}});
  Store(ePOPPriceList, "P5", {{"P1", 5, "", D("2024-02-01"), D("2024-02-29")}}, "S100");
  Layout(1, 1);
  // The product and price ranges stay, so the rows can still be written after the warnings.
  for (const char* name : {"customer", "pop_start_date01", "pop_end_date01"}) sheet->IrList()->RemoveRange(name);
  // One queued answer for each of the two warnings of the first run; the second run gets none
  // because it must not ask.
  for (int i = 0; i < 2; ++i) recording->Answer(1);
  const std::string script = "type TDBCSOPPriceList(0) A01; type TDBCPOPPriceList(0) \"S100    -P5\"; click OK";
  Download(script);
  // the dated purchase row sorts first
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning - promotional dates found but no date ranges set up \r\n"
                            "POP Price List 0:P5 Supplier:S100",
                            "Warning - customer specific prices found but no customer ranges set up \r\n"
                            "SOP Price List 0:A01",
                        }));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Cell("pop_price01", 1).ToDouble(), 5);  // the download went on
  // Empties the record so that the second run is judged alone. The same object downloads again, so
  // what has been warned of must outlast a single download.
  recording->Clear();
  Download(script);
  EXPECT_TRUE(Messages().empty());
}

// TEST_P only describes the tests; they run once they are instantiated with a set of providers.
INSTANTIATE_FOR_PROVIDERS(PriceDownTest);

}  // namespace
}  // namespace OrvPriceListEx
