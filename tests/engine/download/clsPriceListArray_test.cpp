// The collation of downloaded lists, on lists read for real from a company database.

#include "engine/download/clsPriceListArray.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/clsPriceListD.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

com::Date D(const char* iso) { return *com::Date::FromIso(iso); }

// The defaults let a test give only what matters: {"P1"} is product P1 at price 1, with no
// customer and no dates.
struct Row {
  std::string product;
  double price = 1;
  std::string customer = "";
  com::Date start{}, end{};
};

// What ReadNext gave for one row: per loaded list whether it prices the row, and its price.
struct ReadRow {
  std::string product;
  std::string customer;
  // Runs parallel to prices, with one entry for each loaded list in the order of loading.
  std::vector<bool> exists;
  std::vector<double> prices;
  bool operator==(const ReadRow&) const = default;
};

// GoogleTest prints a failed comparison through this operator. A minus marks a list that does not
// price the row: P1 priced 1 by the first of two lists prints as "P1/ [1 -0 ]". The loop runs over
// exists, so prices must be at least as long.
std::ostream& operator<<(std::ostream& out, const ReadRow& r) {
  out << r.product << "/" << r.customer << " [";
  for (size_t i = 0; i < r.exists.size(); ++i) out << (r.exists[i] ? "" : "-") << r.prices[i] << " ";
  return out << "]";
}

class PriceListArrayTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    // The base SetUp may have skipped or failed without ending this one, and then there is no
    // connection to pass on.
    if (IsSkipped() || HasFatalFailure()) return;
    array.SageConnection(m_erp);
    array.Initialise();
  }

  // Stores the rows of one list; a purchase list belongs to `supplier`.
  void Store(eOrvPriceMode mode, const std::string& list, const std::vector<Row>& rows,
             const std::string& supplier = "") {
    clsPriceListD o;
    o.PriceMode(mode);
    o.SageConnection(m_erp);
    for (const Row& r : rows) {
      // The mode and the connection are set once before the loop and have to outlast Initialise,
      // which runs for every row before its fields are filled.
      o.Initialise();
      o.price_list(list);
      o.product_code(r.product);
      // The supplier takes the customer's field in a purchase list, so a customer given in a
      // purchase Row is ignored.
      o.customer_code(mode == ePOPPriceList ? supplier : r.customer);
      o.price(r.price);
      o.price_start_date(r.start);
      o.price_end_date(r.end);
      // Unit and VAT flag are the same for every row, since no test here compares them.
      o.unit_code("EA");
      o.vat_inclusive_flag("N");
      o.InsertRow();
    }
  }

  // Lists take slots in the order of these calls. The sheet index is a separate number kept with
  // the slot, so the second list loaded is slot 1 even when its sheet index is 3.
  void Load(eOrvPriceMode mode, const std::string& list, int16_t sheetIndex, const std::string& supplier = "") {
    array.AddPriceListToXArray(list, mode, sheetIndex, supplier);
  }

  // Reads the table from the top on each call, since StartRead comes first, and copies the values
  // out because the lists' records hold only the row read last.
  std::vector<ReadRow> ReadAll() {
    std::vector<ReadRow> rows;
    array.StartRead();
    while (array.ReadNext()) {
      // Product and customer are taken from list 0 for every row, also where only another list
      // prices it. This works because ReadNext gives the key's parts to every list's record.
      ReadRow r{array.PriceListD(0).product_code(), array.PriceListD(0).customer_code(), {}, {}};
      for (int16_t i = 0; i < array.ListsLoadedCount(); ++i) {
        r.exists.push_back(array.PriceListExists(i));
        // A list that does not price the row must give 0 here, not the price left from the row
        // before; the expected values rely on it.
        r.prices.push_back(array.PriceListD(i).price());
      }
      rows.push_back(std::move(r));
    }
    return rows;
  }

  // Gives the keys in column 0 in the table's present order, which shows the collation before any
  // sort. Dimension 1 counts the rows.
  std::vector<std::string> TableKeys() {
    std::vector<std::string> keys;
    xarray::XArrayDB& t = array.Table();
    for (int32_t r = 0; r < t.Count(1); ++r) keys.push_back(t.Value(r, 0).ToString());
    return keys;
  }

  clsPriceListArray array;
};

TEST_P(PriceListArrayTest, MergesListsByKeyAndSortsByProduct) {
  Store(eSOPPriceList, "A", {{"P2", 2}, {"P1", 1}});
  Store(eSOPPriceList, "B", {{"P3", 30}, {"P2", 20}});
  Load(eSOPPriceList, "A", 0);
  // The sheet index differs from the slot on purpose, so mixing up the two would show in
  // SheetIndex(1).
  Load(eSOPPriceList, "B", 3);
  array.CollateArrays();
  array.SortByProduct();

  // This is the row count of the largest list, not of the table: both lists have two rows, while
  // the collated table has three, P1, P2 and P3.
  EXPECT_EQ(array.NumberOfRows(), 2);
  // Dimension 2 counts the columns: two lists give 7 * 2 + 2 = 16.
  EXPECT_EQ(array.Table().Count(2), 7 * 2 + 2);
  EXPECT_EQ(ReadAll(), (std::vector<ReadRow>{{"P1", "", {true, false}, {1, 0}},
                                             {"P2", "", {true, true}, {2, 20}},
                                             {"P3", "", {false, true}, {0, 30}}}));
  EXPECT_EQ(array.SheetIndex(1), 3);
  EXPECT_EQ(array.PriceListCodes(1), "B");
}

// The download frees the lists' rows once collated and the table once written: the reads must
// come from the table alone, and the next download must start afresh.
TEST_P(PriceListArrayTest, ReadsNeedOnlyTheTableAndTheNextDownloadStartsAfresh) {
  // P2 for C1 stands in A twice, undated and dated. B's undated record may only join the first of
  // them, at 2 and 20; the dated one stays without a price from B.
  Store(eSOPPriceList, "A", {{"P2", 2, "C1"}, {"P1", 1}, {"P2", 3, "C1", D("2024-02-01"), D("2024-02-28")}});
  Store(eSOPPriceList, "B", {{"P3", 30}, {"P2", 20, "C1"}});
  // The order matters: collating reads the lists' rows, so they can be released only afterwards,
  // and the sort has to manage with the table alone.
  auto download = [&] {
    array.Initialise();
    Load(eSOPPriceList, "A", 0);
    Load(eSOPPriceList, "B", 1);
    array.CollateArrays();
    array.ReleaseListRows();
    array.SortByProduct();
  };
  download();
  // Shows that the rows are really gone, so the reads below cannot fall back on them.
  EXPECT_EQ(array.PriceListD(0).XArrayRowCount(), 0);
  EXPECT_EQ(array.PriceListD(1).XArrayRowCount(), 0);
  const std::vector<ReadRow> expected{{"P1", "", {true, false}, {1, 0}},
                                      {"P2", "C1", {true, true}, {2, 20}},
                                      {"P2", "C1", {true, false}, {3, 0}},
                                      {"P3", "", {false, true}, {0, 30}}};
  EXPECT_EQ(ReadAll(), expected);
  EXPECT_EQ(array.PriceListD(0).price_start_date(), com::Date{});  // the last row, P3, is undated
  // The products of the rows, for reading them ahead, leave the lists' records alone.
  EXPECT_EQ(array.ProductCodes(), (std::vector<std::string>{"P1", "P2", "P2", "P3"}));
  // The record still holds P3, the row read last, although ProductCodes has gone through all rows
  // since.
  EXPECT_EQ(array.PriceListD(0).product_code(), "P3");

  // Releasing empties the table but keeps the list codes, and a read on the empty table ends at
  // once without an error.
  array.ReleaseTable();
  EXPECT_EQ(array.Table().Count(1), 0);
  EXPECT_EQ(array.PriceListCodes(1), "B");
  EXPECT_TRUE(ReadAll().empty());

  download();
  EXPECT_EQ(ReadAll(), expected);
}

// No sort is done here, because it would hide which list was the base. When B is larger, its P2
// and P1 come first and A's P9 is added after them; with two rows each, A stays the base and its
// P9 and P8 lead.
TEST_P(PriceListArrayTest, TheLargestListIsTheBaseAndTiesKeepTheEarlierOne) {
  struct Case {
    const char* what;
    std::vector<Row> a, b;
    std::vector<std::string> unsortedKeys;  // the base list's rows come first
  } cases[] = {
      {"B larger", {{"P9"}}, {{"P2"}, {"P1"}}, {"P2", "P1", "P9"}},
      {"equal counts", {{"P9"}, {"P8"}}, {{"P2"}, {"P1"}}, {"P9", "P8", "P2", "P1"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own codes, A0 and B0, then A1 and B1, because the rows of the first case
    // remain in the database. The increment stands in the last declarator, so both codes of a pair
    // carry the same number.
    const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n++);
    Store(eSOPPriceList, a, c.a);
    Store(eSOPPriceList, b, c.b);
    // Frees the slots of the case before, so these two lists are slots 0 and 1 again.
    array.Initialise();
    Load(eSOPPriceList, a, 0);
    Load(eSOPPriceList, b, 1);
    array.CollateArrays();
    EXPECT_EQ(TableKeys(), c.unsortedKeys);
    // Follows the larger list even though the tables have three and four rows; it is 2 in both
    // cases.
    EXPECT_EQ(array.NumberOfRows(), static_cast<int32_t>(std::max(c.a.size(), c.b.size())));
  }
}

TEST_P(PriceListArrayTest, KeysCarryCustomerAndPromotionDates) {
  // One product in two date ranges and for two customers: four rows, each priced once.
  Store(eSOPPriceList, "A",
        {{"P1", 1, "C1", D("2024-01-01"), D("2024-01-31")},
         {"P1", 2, "C1", D("2024-02-01"), D("2024-02-28")},
         {"P1", 3, "C2"},
         {"P1", 4}});
  // Equals A's second record in product, customer and both dates, so it joins that row and none of
  // the other three.
  Store(eSOPPriceList, "B", {{"P1", 20, "C1", D("2024-02-01"), D("2024-02-28")}});
  Load(eSOPPriceList, "A", 0);
  Load(eSOPPriceList, "B", 1);
  array.CollateArrays();
  array.SortByProduct();
  EXPECT_EQ(ReadAll(), (std::vector<ReadRow>{{"P1", "", {true, false}, {4, 0}},
                                             {"P1", "C1", {true, false}, {1, 0}},
                                             {"P1", "C1", {true, true}, {2, 20}},
                                             {"P1", "C2", {true, false}, {3, 0}}}));
  // Reads again and stops at the third row, the only one B prices, because a record keeps no row
  // but the latest.
  array.StartRead();
  for (int i = 0; i < 3; ++i) array.ReadNext();
  EXPECT_EQ(array.PriceListD(1).price_start_date(), D("2024-02-01"));
  EXPECT_EQ(array.PriceListD(1).price_end_date(), D("2024-02-28"));
}

// A has three rows against two and is therefore the base. B's 10 is overwritten by 11, which lands
// on the first P1 row alone; the second P1 row keeps its 2 and gets nothing from B.
TEST_P(PriceListArrayTest, TheLaterRecordOfAKeyWinsOutsideTheBaseList) {
  // Stored twice under the same key in B (the non-base list); the base list's own rows stay apart.
  Store(eSOPPriceList, "A", {{"P1", 1}, {"P1", 2}, {"P2", 3}});
  Store(eSOPPriceList, "B", {{"P1", 10}, {"P1", 11}});
  Load(eSOPPriceList, "A", 0);
  Load(eSOPPriceList, "B", 1);
  array.CollateArrays();
  EXPECT_EQ(TableKeys(), (std::vector<std::string>{"P1", "P1", "P2"}));
  const auto rows = ReadAll();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (ReadRow{"P1", "", {true, true}, {1, 11}}));
  EXPECT_EQ(rows[1], (ReadRow{"P1", "", {true, false}, {2, 0}}));
}

// Lists 0 to 33 each price P1, at 1 to 34, and only the last list has ONLY35, at 1 + 34 = 35. Its
// row must be recognised by slot 34 alone.
TEST_P(PriceListArrayTest, ARowOfTheThirtyFifthListIsReadAsItsOwn) {
  for (int k = 0; k < 35; ++k) {
    const std::string code = "L" + std::to_string(k);
    Store(eSOPPriceList, code, {{k == 34 ? "ONLY35" : "P1", 1.0 + k}});
    // The sheet index wraps after 29, so slot 34 gets index 4, the same as slot 4. Reading by
    // sheet index instead of slot would confuse the two.
    Load(eSOPPriceList, code, static_cast<int16_t>(k % 30));
  }
  array.CollateArrays();
  array.SortByProduct();
  const auto rows = ReadAll();
  ASSERT_EQ(rows.size(), 2u);
  // ONLY35 sorts before P1, although it was added to the table after the base list's row.
  EXPECT_EQ(rows[0].product, "ONLY35");
  for (int k = 0; k < 35; ++k) EXPECT_EQ(rows[0].exists[k], k == 34) << k;
  EXPECT_EQ(rows[0].prices[34], 35);
  EXPECT_FALSE(rows[1].exists[34]);
  EXPECT_TRUE(rows[1].exists[33]);
}

TEST_P(PriceListArrayTest, EmptyListsGiveAnEmptyTable) {
  // Neither list is stored anywhere; loading one that has no rows is not an error.
  Load(eSOPPriceList, "NON", 0);
  Load(ePOPPriceList, "NON", 0, "S1");
  array.CollateArrays();
  array.SortByProduct();
  EXPECT_EQ(array.NumberOfRows(), 0);
  EXPECT_EQ(array.Table().Count(1), 0);
  array.StartRead();
  EXPECT_FALSE(array.ReadNext());
}

// Reading past the last row does not start over: the answer stays false on repeated calls until
// StartRead goes back to the top.
TEST_P(PriceListArrayTest, ReadNextStaysFalseUntilStartRead) {
  Store(eSOPPriceList, "A", {{"P1"}});
  Load(eSOPPriceList, "A", 0);
  array.CollateArrays();
  array.StartRead();
  EXPECT_TRUE(array.ReadNext());
  EXPECT_FALSE(array.ReadNext());
  EXPECT_FALSE(array.ReadNext());
  array.StartRead();
  EXPECT_TRUE(array.ReadNext());
}

TEST_P(PriceListArrayTest, InitialiseEmptiesSlotsButKeepsSheetIndices) {
  Store(ePOPPriceList, "A", {{"P1"}}, "S1");
  Load(ePOPPriceList, "A", 7, "S1");
  array.CollateArrays();
  array.Initialise();
  EXPECT_EQ(array.ListsLoadedCount(), 0);
  EXPECT_EQ(array.PriceListCodes(0), "");
  EXPECT_EQ(array.Supplier(0), "");
  EXPECT_EQ(array.PriceListD(0).XArrayRowCount(), 0);
  // Two things outlast Initialise: the slot's sheet index, and the row count of the last
  // collation. NumberOfRows therefore describes the new lists only after the next CollateArrays.
  EXPECT_EQ(array.SheetIndex(0), 7);
  EXPECT_EQ(array.NumberOfRows(), 1);
}

// The calls fill slots 0 to 59, thirty for each mode, all with the same empty list; a repeated
// code still takes a slot of its own.
TEST_P(PriceListArrayTest, TheSixtyFirstListAndSlotsOutsideTheRangeFail) {
  for (int k = 0; k < 60; ++k) Load(k < 30 ? eSOPPriceList : ePOPPriceList, "X", 0, k < 30 ? "" : "S1");
  EXPECT_COM_ERROR(Load(eSOPPriceList, "X", 0), com::vbErr::SubscriptOutOfRange,
                   "Subscript out of range: price list slot 60 (0 to 59)");
  // The refused list must not be counted.
  EXPECT_EQ(array.ListsLoadedCount(), 60);
  // A negative slot has to raise as well, not read in front of the slots.
  EXPECT_THROW(array.SheetIndex(-1), com::Error);
}

TEST_P(PriceListArrayTest, SalesAndPurchaseKeysDecodeInTheLayoutThatMadeThem) {
  // A sales row with a customer and a purchase row with promotion dates: neither key fits the
  // other mode's layout, yet every list reads every row, and the first list sees the product.
  Store(eSOPPriceList, "A", {{"P1", 1, "C1", D("2024-01-01"), D("2024-01-31")}});
  Store(ePOPPriceList, "B", {{"P2", 2, "", D("2024-03-01"), D("2024-03-31")}}, "S1");
  Load(eSOPPriceList, "A", 0);
  Load(ePOPPriceList, "B", 0, "S1");
  array.CollateArrays();
  array.SortByProduct();
  // The row of P2 has no customer, as its supplier is no part of the key. List 0 still sees
  // product P2, though the key was made in the purchase layout.
  EXPECT_EQ(ReadAll(), (std::vector<ReadRow>{{"P1", "C1", {true, false}, {1, 0}}, {"P2", "", {false, true}, {0, 2}}}));
  EXPECT_EQ(array.PriceListD(1).product_code(), "P2");
  EXPECT_EQ(array.PriceListD(1).price_start_date(), D("2024-03-01"));
  EXPECT_EQ(array.PriceType(1), ePOPPriceList);
  EXPECT_EQ(array.Supplier(1), "S1");
}

INSTANTIATE_FOR_PROVIDERS(PriceListArrayTest);

}  // namespace
}  // namespace OrvPriceListEx
