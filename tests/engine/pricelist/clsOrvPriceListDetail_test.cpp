// The detail line without a database: its setters' limits, the date-range check, what
// AddPriceToArray writes, CopyFrom, and the two detail collections.

#include "engine/pricelist/clsOrvPriceListDetail.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/clsPriceListD.h"
#include "engine/pricelist/clsPriceListDetailList.h"
#include "engine/pricelist/colOrvSOPPriceListDetail.h"
#include "platform/com/Enumerator.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

// FromIso's result is dereferenced without a check, so only well-formed ISO literals may be
// passed.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }

// One table drives the same steps over five setters: fill to the limit, go one over, and see that
// the refused value left the old one in place.
TEST(clsOrvPriceListDetail, SettersRefuseTooLongValuesAndKeepTheOldOne) {
  using Setter = std::function<void(clsOrvPriceListDetail&, std::string)>;
  using Getter = std::function<std::string(const clsOrvPriceListDetail&)>;
  const struct {
    // Also the start of the expected error text, so it must match the word the setter puts before
    // "too long".
    const char* name;
    size_t limit;
    Setter set;
    Getter get;
  } cases[] = {
      {"CurrencyCode", 8, [](auto& o, std::string v) { o.CurrencyCode(v); }, [](auto& o) { return o.CurrencyCode(); }},
      {"Customer", 8, [](auto& o, std::string v) { o.Customer(v); }, [](auto& o) { return o.Customer(); }},
      {"ProductCode", 20, [](auto& o, std::string v) { o.ProductCode(v); }, [](auto& o) { return o.ProductCode(); }},
      {"VATIndicator", 1, [](auto& o, std::string v) { o.VATIndicator(v); }, [](auto& o) { return o.VATIndicator(); }},
      {"UnitCode", 6, [](auto& o, std::string v) { o.UnitCode(v); }, [](auto& o) { return o.UnitCode(); }},
  };
  for (const auto& c : cases) {
    clsOrvPriceListDetail o;
    // For CurrencyCode this is eight Y's, which must be taken, and the nine Z's that follow must
    // not. The change of letter matters: a setter that cut the long value down to eight would
    // leave Z's, and the last check would catch it.
    const std::string full(c.limit, 'Y');
    c.set(o, full);
    EXPECT_EQ(c.get(o), full) << c.name;
    try {
      c.set(o, std::string(c.limit + 1, 'Z'));
      ADD_FAILURE() << c.name << " took a value over its limit";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), com::vbObjectError + 7001);
      EXPECT_EQ(e.Source(), "ValidateHeaderLengths");
      EXPECT_EQ(e.Description(), std::string(c.name) + " too long");
    }
    EXPECT_EQ(c.get(o), full) << c.name;
  }
  // Characters, not bytes: an accented code of 20 letters fits.
  clsOrvPriceListDetail o;
  // Each é takes two bytes in UTF-8, so the code is 20 characters in 40 bytes and a limit counted
  // in bytes would refuse it.
  std::string accented;
  for (int i = 0; i < 20; ++i) accented += "\xC3\xA9";
  o.ProductCode(accented);
  EXPECT_EQ(o.ProductCode(), accented);
  // A lower-case flag is taken and reads back in upper case.
  o.VATIndicator("y");
  EXPECT_EQ(o.VATIndicator(), "Y");
}

// Both dates or neither must be given, and a range may start and end on the same day.
TEST(clsOrvPriceListDetail, DateRangeCheck) {
  // The zero date stands for a date that was not given.
  const com::Date none{};
  const struct {
    com::Date start, end;
    std::string error;  // empty: passes
  } cases[] = {
      {none, none, ""},
      {D("2030-01-05"), D("2030-01-05"), ""},
      {D("2030-01-05"), D("2030-02-01"), ""},
      {D("2030-01-05"), none, "Incomplete date range"},
      {none, D("2030-01-05"), "Incomplete date range"},
      {D("2030-01-05"), D("2030-01-04"),
       "End date " + D("2030-01-04").ShortDateText() + " is before start date " + D("2030-01-05").ShortDateText()},
  };
  for (const auto& c : cases) {
    clsOrvPriceListDetail o;
    o.StartDate(c.start);
    o.EndDate(c.end);
    if (c.error.empty()) {
      EXPECT_NO_THROW(o.ValidateDateRange());
    } else {
      try {
        o.ValidateDateRange();
        ADD_FAILURE() << c.error;
      } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::vbObjectError + 7012);
        EXPECT_EQ(e.Description(), c.error);
        // Searched for rather than compared whole, because a line number follows the text.
        EXPECT_NE(e.Source().find("ValidateDateRange of Class Module clsOrvPriceListDetail Line#:"), std::string::npos);
      }
    }
  }
}

// The flags, not the values, decide what goes into the array. Each case sets the same values and
// changes only the flags and the handling method.
TEST(clsOrvPriceListDetail, AddPriceToArrayWritesOnlyWhatTheSheetGave) {
  const struct {
    eHandleExistingMethod method;
    bool hasUnitAndVat, hasStart;
    const char* unit;
    const char* vat;
    bool dated;
  } cases[] = {
      {eDeleteAll, true, true, "BOX", "Y", true},
      // The reader's unit (none read here) and "N".
      {eDeleteAll, false, false, "", "N", false},
      // Update mode leaves them for the stored row to fill.
      {eUpdateRecords, false, false, "", "", false},
  };
  for (const auto& c : cases) {
    clsOrvPriceListDetail o;
    o.HandleExistingMethod(c.method);
    o.PriceList("L1");
    o.ProductCode("A");
    o.Customer("C1");
    o.price(5);
    o.IsPrice(true);
    o.NewPrice(6);  // not flagged: not written
    o.UnitCode("BOX");
    o.VATIndicator("Y");
    // With the flag off, the "BOX" and "Y" set just above must not reach the row, even though the
    // line still holds them.
    o.IsUnitCode(c.hasUnitAndVat);
    o.IsVatIndicator(c.hasUnitAndVat);
    o.StartDate(D("2030-01-01"));
    o.EndDate(D("2030-01-31"));
    o.IsStartDate(c.hasStart);
    // 42 stands for the sheet's row number and must come back as OriginalRow.
    o.AddPriceToArray(false, 42);
    clsPriceListD& d = o.PriceListD();
    ASSERT_EQ(d.XArrayRowCount(), 1);
    // Reading starts with a rewind; ReadNextXArray then loads the row into the fields that the
    // checks below look at.
    d.StartReadXArray();
    ASSERT_TRUE(d.ReadNextXArray());
    EXPECT_EQ(d.unit_code(), c.unit);
    EXPECT_EQ(d.vat_inclusive_flag(), c.vat);
    EXPECT_EQ(d.price(), 5);
    EXPECT_EQ(d.new_price(), 0);
    EXPECT_EQ(d.price_start_date().IsZero(), !c.dated);
    EXPECT_EQ(d.OriginalRow(), 42);
  }
}

TEST(clsOrvPriceListDetail, CopyFromTakesTheLineButNotItsListModeOrArray) {
  clsOrvPriceListDetail a, b;
  a.PriceList("L1");
  a.PriceMode(ePOPPriceList);
  a.ProductCode("P");
  a.Customer("S1");
  a.price(3);
  a.IsPrice(true);
  a.StartDate(D("2030-01-01"));
  a.HandleExistingMethod(eUpdateRecords);
  a.ValidationMode(eValModeNoValidation);
  // Gives the source one row, so that the zero count on the copy at the end shows the array stayed
  // behind.
  a.AddPriceToArray(false, 1);
  b.CopyFrom(a);
  EXPECT_EQ(b.ProductCode(), "P");
  EXPECT_EQ(b.Customer(), "S1");
  EXPECT_EQ(b.price(), 3);
  EXPECT_TRUE(b.IsPrice());
  EXPECT_EQ(b.StartDate(), D("2030-01-01"));
  EXPECT_EQ(b.HandleExistingMethod(), eUpdateRecords);
  EXPECT_EQ(b.ValidationMode(), eValModeNoValidation);
  // The copy keeps the values it was created with: no list code, sales mode and an empty array,
  // although the source was a purchase line of L1.
  EXPECT_EQ(b.PriceList(), "");
  EXPECT_EQ(b.PriceMode(), eSOPPriceList);
  EXPECT_EQ(b.PriceListD().XArrayRowCount(), 0);
}

TEST(clsPriceListDetailList, ListsLinesByKeyAndReadsThemBackThroughTheSetters) {
  clsPriceListDetailList list;
  // Reading a list that was never filled must report no row rather than fail.
  list.StartReadXArray();
  EXPECT_FALSE(list.ReadNextXArray());
  list.ClearXArray();
  EXPECT_EQ(list.XArrayRowCount(), 0);
  // The second dimension is the columns: all eight are there before the first row is added.
  EXPECT_EQ(list.XArray().Count(2), 8);

  clsOrvPriceListDetail line;
  const struct {
    const char* product;
    const char* customer;
    double price;
    const char* vat;
  } added[] = {{"B", "C1", 2, "n"}, {"A", "C2", 1, "y"}, {"C", "", 3, "N"}, {"B", "C1", 4, "N"}};
  // The same line object is refilled for each row, so AddToList has to take the values and not a
  // reference to the line.
  for (const auto& a : added) {
    line.ProductCode(a.product);
    line.Customer(a.customer);
    line.price(a.price);
    // Ten times the price, so the "10" read back for product A can only be its new price and not
    // its price of 1.
    line.NewPrice(a.price * 10);
    line.UnitCode("EA");
    line.VATIndicator(a.vat);
    line.StartDate(D("2030-01-01"));
    list.AddToList(line);
  }
  // Dates are not part of the key: two lines of B/C1 share it.
  EXPECT_EQ(list.XArray().Value(0, 0), list.XArray().Value(3, 0));
  // The product is padded to 20 characters before the customer is added, which keeps the customer
  // at a fixed place in the key and lets a plain text sort order by product first.
  EXPECT_EQ(list.XArray().Value(1, 0).ToString(), "A" + std::string(19, ' ') + "C2");
  // The two B/C1 lines have equal keys, so their order among themselves is not checked; only the
  // first and last rows and the count are.
  list.SortByListKey();
  list.StartReadXArray();
  std::vector<std::string> read;
  while (list.ReadNextXArray()) {
    const clsOrvPriceListDetail& d = *list.CurrentDetail();
    read.push_back(d.ProductCode() + "/" + d.Customer() + "/" + com::FormatNumber(d.NewPrice()) + "/" +
                   d.VATIndicator());
  }
  EXPECT_EQ(read[0], "A/C2/10/Y");
  EXPECT_EQ(read[3], "C//30/N");
  EXPECT_EQ(read.size(), 4u);
  EXPECT_FALSE(list.ReadNextXArray());
}

// Positions count from 1, and a removal closes the gap.
TEST(colOrvSOPPriceListDetail, HoldsCopiesByPosition) {
  colOrvSOPPriceListDetail col;
  col.ClearList();
  EXPECT_EQ(col.Count(), 0);
  clsOrvPriceListDetail line;
  for (const char* product : {"A", "B", "C"}) {
    line.ProductCode(product);
    col.Add(line);
  }
  line.ProductCode("Z");  // the copies do not follow
  EXPECT_EQ(col.Item(com::Variant(1))->ProductCode(), "A");
  // Takes out B, so C moves from position 3 to 2 and position 3 no longer exists.
  col.Remove(com::Variant(2));
  EXPECT_EQ(col.Item(com::Variant(2))->ProductCode(), "C");
  EXPECT_COM_ERROR_HAS(col.Item(com::Variant(3)), com::vbErr::SubscriptOutOfRange, "item 3 of 2");
  EXPECT_COM_ERROR_HAS(col.Item(com::Variant(0)), com::vbErr::SubscriptOutOfRange, "item 0 of 2");

  auto walk = std::dynamic_pointer_cast<com::Enumerator>(col.NewEnum());
  ASSERT_TRUE(walk);
  col.ClearList();  // the enumerator walks what was there when it was made
  EXPECT_EQ(col.Count(), 0);
  std::vector<std::string> seen;
  // Next fills this and returns false once the items run out, which ends the loop.
  com::Variant item;
  while (walk->Next(item)) seen.push_back(item.As<clsOrvPriceListDetail>()->ProductCode());
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "C"}));
}

}  // namespace
}  // namespace OrvPriceListEx
