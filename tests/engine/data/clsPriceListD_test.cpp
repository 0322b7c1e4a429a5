// The price-list record's keys and its in-memory array: building and decoding keys, the array
// layout, sorting, merging, copying a product-customer group and the date-overlap checks. None
// of these touch the database.

#include "engine/data/clsPriceListD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ErrorTrail.h"

namespace OrvPriceListEx {
namespace {

// The result of FromIso is dereferenced without a check, so callers must pass a valid ISO date;
// the tests only give it literals.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }
// Builds the padding inside expected keys. A product fills 20 characters and a customer 8, so "AB"
// is followed by Sp(18) and "C1" by Sp(6); with no customer the two gaps join, 18 + 8 = Sp(26).
std::string Sp(size_t n) { return std::string(n, ' '); }

// Sets the record's identity and dates.
void Set(clsPriceListD& o, const std::string& product, const std::string& customer, com::Date start = {},
         com::Date end = {}) {
  // Exactly these four members change. A call without dates writes zero dates and so clears any
  // the record still held, while prices, unit, flags and line number stay as they were.
  o.product_code(product);
  o.customer_code(customer);
  o.price_start_date(start);
  o.price_end_date(end);
}

// Appends a row from the record.
void Add(clsPriceListD& o, const std::string& product, const std::string& customer, com::Date start = {},
         com::Date end = {}, double price = 1, double newPrice = 0) {
  // The row takes whatever else the record holds at this moment, such as its mode, unit code and
  // OriginalLineNum, so tests set those before calling Add. Afterwards the record still holds the
  // identity and prices of the row just added, which is why tests call Set again before they
  // search.
  Set(o, product, customer, start, end);
  o.price(price);
  o.new_price(newPrice);
  o.AddToArray();
}

// Column 0 holds each row's key. The cells are read directly by index, so neither the read cursor
// nor the record's fields move.
std::vector<std::string> Keys(clsPriceListD& o) {
  std::vector<std::string> keys;
  for (int32_t r = 0; r < o.XArrayRowCount(); ++r) keys.push_back(o.XArray()->Value(r, 0).ToString());
  return keys;
}

// ---- keys -----------------------------------------------------------------------------------

struct KeyCase {
  // Printed when the case fails, as the loop has no other way to tell which entry it was on.
  const char* what;
  eOrvPriceMode mode;
  std::string product;
  std::string customer;
  // A default-constructed date is the zero date, and a zero start date is what makes a key
  // undated.
  com::Date start;
  com::Date end;
  // Passed straight to DateListKey; true asks for the undated key even when the record has dates.
  bool forceNoDates;
  std::string expected;
};

// The start date alone decides whether a key is dated. With a start and a zero end, the end is
// written out as 1899-12-30; with a zero start, a set end is ignored and the key stops after the
// customer.
TEST(clsPriceListD, DateListKey) {
  // The two ISO dates run together without a separator, ten characters each, so a decoder can only
  // find them by position.
  const std::string dates = "2014-01-012014-01-31";
  const KeyCase cases[] = {
      // Undated keys lose their trailing spaces.
      {"sales, customer", eSOPPriceList, "AB", "C1", {}, {}, false, "AB" + Sp(18) + "C1"},
      {"sales, no customer", eSOPPriceList, "AB", "", {}, {}, false, "AB"},
      {"trailing spaces of the codes", eSOPPriceList, "AB  ", "C1  ", {}, {}, false, "AB" + Sp(18) + "C1"},
      {"purchase ignores the customer", ePOPPriceList, "AB", "S1", {}, {}, false, "AB"},
      // Dated keys: 20 + 8 + 20 characters in sales mode, 20 + 20 in purchase mode.
      {"sales, dated", eSOPPriceList, "AB", "C1", D("2014-01-01"), D("2014-01-31"), false,
       "AB" + Sp(18) + "C1" + Sp(6) + dates},
      {"purchase, dated", ePOPPriceList, "AB", "S1", D("2014-01-01"), D("2014-01-31"), false, "AB" + Sp(18) + dates},
      {"zero end date", eSOPPriceList, "AB", "", D("2014-01-01"), {}, false, "AB" + Sp(26) + "2014-01-011899-12-30"},
      {"zero start, set end: undated", eSOPPriceList, "AB", "C1", {}, D("2014-01-31"), false, "AB" + Sp(18) + "C1"},
      {"forced without dates", eSOPPriceList, "AB", "C1", D("2014-01-01"), D("2014-01-31"), true, "AB" + Sp(18) + "C1"},
      // Long codes are cut; lengths count characters.
      {"product cut to 20",
       eSOPPriceList,
       "ABCDEFGHIJKLMNOPQRSTUVWXY",
       "C1",
       {},
       {},
       false,
       "ABCDEFGHIJKLMNOPQRST"
       "C1"},
      {"customer cut to 8", eSOPPriceList, "AB", "CUSTOMER12", {}, {}, false, "AB" + Sp(18) + "CUSTOMER"},
      // Spaces a cut leaves at the end go as well, and a blank customer leaves the product alone.
      {"customer cut to spaces", eSOPPriceList, "AB", "C1" + Sp(6) + "X", {}, {}, false, "AB" + Sp(18) + "C1"},
      {"product cut to spaces", eSOPPriceList, "AB" + Sp(18) + "Z", "", {}, {}, false, "AB"},
      {"blank customer", eSOPPriceList, "AB", Sp(3), {}, {}, false, "AB"},
      {"UTF-8 customer cut by characters",
       eSOPPriceList,
       "AB",
       "\xC3\x84"
       "BCDEFGHI",
       {},
       {},
       false,
       "AB" + Sp(18) +
           "\xC3\x84"
           "BCDEFGH"},
      {"UTF-8 product alone",
       eSOPPriceList,
       "\xC3\x84"
       "B  ",
       "",
       {},
       {},
       false,
       "\xC3\x84"
       "B"},
      {"dated, long codes", eSOPPriceList, "ABCDEFGHIJKLMNOPQRSTUVWXY", "CUSTOMER12", D("2014-01-01"), D("2014-01-31"),
       false,
       "ABCDEFGHIJKLMNOPQRST"
       "CUSTOMER" +
           dates},
      {"UTF-8 product padded by characters",
       eSOPPriceList,
       "\xC3\x84"
       "B",
       "C1",
       {},
       {},
       false,
       "\xC3\x84"
       "B" +
           Sp(18) + "C1"},
  };
  // Example of the cuts: the 25 letters A to Y are cut to the 20 letters A to T, and "C1" follows
  // at once with no space between. Padding counts characters, not bytes: a two-character product
  // that takes three bytes in UTF-8 still gets 18 spaces.
  for (const KeyCase& c : cases) {
    // A fresh record for each case keeps dates or codes of one case out of the next one's key.
    clsPriceListD o;
    // The mode decides whether the customer is part of the key at all, so it has to be set before
    // the key is built.
    o.PriceMode(c.mode);
    Set(o, c.product, c.customer, c.start, c.end);
    EXPECT_EQ(o.DateListKey(c.forceNoDates), c.expected) << c.what;
  }
}

// The sequence number takes the place the dates have in a dated key: after 20 + 8 characters in
// sales mode, after 20 in purchase mode.
TEST(clsPriceListD, SeqListKey) {
  clsPriceListD o;
  Set(o, "AB", "C1");
  o.sequence_number("03");
  EXPECT_EQ(o.SeqListKey(), "AB" + Sp(18) + "C1" + Sp(6) + "03");
  o.sequence_number("  ");  // blank: the undated form
  EXPECT_EQ(o.SeqListKey(), "AB" + Sp(18) + "C1");
  // The record still holds customer "C1" here. Purchase mode leaves it out, so the sequence number
  // follows the padded product directly.
  o.PriceMode(ePOPPriceList);
  o.sequence_number("01");
  EXPECT_EQ(o.SeqListKey(), "AB" + Sp(18) + "01");
}

// A round trip: whatever DateListKey builds from a record, ExtractDateKey must turn back into the
// same four values. It holds for codes that fit their 20 and 8 characters, as a longer code is cut
// when the key is built and cannot be recovered.
TEST(clsPriceListD, ExtractDateKeyDecodesWhatDateListKeyBuilds) {
  const struct {
    eOrvPriceMode mode;
    std::string product, customer;
    com::Date start, end;
  } cases[] = {
      {eSOPPriceList, "AB", "C1", {}, {}},
      {eSOPPriceList, "AB", "C1", D("2014-01-01"), D("2014-01-31")},
      {eSOPPriceList, "ABCDEFGHIJKLMNOPQRST", "CUSTOMER", D("2014-02-01"), {}},
      {eSOPPriceList, "P 1", "", D("2015-06-01"), D("2015-06-30")},
      {ePOPPriceList, "AB", "", D("2014-01-01"), D("2014-01-31")},
      {ePOPPriceList, "AB", "", {}, {}},
      // Codes ending on either side of an eight-byte boundary of the key, and runs of spaces
      // inside a code, which must stay.
      {eSOPPriceList, "ABCDEFG", "C", {}, {}},
      {eSOPPriceList, "ABCDEFGH", "CUSTOME", D("2014-01-01"), D("2014-01-31")},
      {eSOPPriceList, "ABCDEFGHI", "C 1", {}, {}},
      {eSOPPriceList, "ABCDEFGHIJKLMNOP", "CUSTOMER", {}, {}},
      {eSOPPriceList, "A" + Sp(10) + "B", "C" + Sp(6) + "1", D("2014-01-01"), {}},
      {eSOPPriceList, "", "C1", {}, {}},
      {ePOPPriceList, "ABCDEFGHIJKLMNOPQRS", "", D("2014-01-01"), D("2014-01-31")},
  };
  for (const auto& c : cases) {
    clsPriceListD o;
    o.PriceMode(c.mode);
    Set(o, c.product, c.customer, c.start, c.end);
    const std::string key = o.DateListKey();
    clsPriceListD decoded;
    // The decoder must be in the mode the key was built in. Dates start after 28 characters in
    // sales mode and after 20 in purchase mode, and the key itself does not say which layout it
    // has.
    decoded.PriceMode(c.mode);
    // Leftover values show that decoding overwrites every part. An undated key must reset the
    // start date to zero, and a key without customer must blank the customer, rather than leave
    // "stale" and the year 2000 behind.
    decoded.customer_code("stale");
    decoded.price_start_date(D("2000-01-01"));
    decoded.ExtractDateKey(key);
    EXPECT_EQ(decoded.product_code(), c.product) << key;
    EXPECT_EQ(decoded.customer_code(), c.customer) << key;
    EXPECT_EQ(decoded.price_start_date(), c.start) << key;
    // For a key with a start but no end, the text 1899-12-30 must read back as the zero date, not
    // as a real end date.
    EXPECT_EQ(decoded.price_end_date(), c.end) << key;
  }
}

// A date part that is no date raises a type mismatch; it is not taken as undated.
TEST(clsPriceListD, ExtractDateKeyOfABadDatePartFailsWithItsContext) {
  clsPriceListD o;
  try {
    // "AB" and 26 spaces make 28 characters, so the date part starts exactly where sales mode
    // expects it, and its first ten characters are "2014-13-45".
    o.ExtractDateKey("AB" + Sp(26) + "2014-13-452014-01-31");
    // Reached only if no error was thrown. Without it the test would pass when the bad date is
    // accepted.
    FAIL() << "a month 13 was taken";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbErr::TypeMismatch);
    // The description must quote the offending text, so that whoever reads the error can find the
    // row.
    EXPECT_NE(e.Description().find("2014-13-45"), std::string::npos) << e.Description();
    // The trail lists the innermost procedure first, so back() is the outermost one, here the
    // method the test called itself.
    EXPECT_EQ(testsupport::ParseErrorTrail(e.Source()).procedures.back(), "clsPriceListD.ExtractDateKey") << e.Source();
  }
}

TEST(clsPriceListD, ExtractSeqKey) {
  clsPriceListD o;
  // This key has 20 + 8 + 2 = 30 characters; the sequence number is what follows the first 28.
  o.ExtractSeqKey("AB" + Sp(18) + "C1" + Sp(6) + "12");
  EXPECT_EQ(o.product_code(), "AB");
  EXPECT_EQ(o.customer_code(), "C1");
  EXPECT_EQ(o.sequence_number(), "12");
  o.ExtractSeqKey("XY" + Sp(18) + "C2");  // shorter than 29 characters: no sequence number
  EXPECT_EQ(o.product_code(), "XY");
  EXPECT_EQ(o.customer_code(), "C2");
  // The "12" of the key before must be gone: a key without a sequence number empties the field.
  EXPECT_EQ(o.sequence_number(), "");
}

// ---- array ----------------------------------------------------------------------------------

TEST(clsPriceListD, ClearedArrayHasFourteenColumnsAndNoRows) {
  clsPriceListD o;
  // Count takes the dimension: 2 counts the columns. A record can take rows straight after
  // construction, without a call to ClearXArray.
  EXPECT_EQ(o.XArray()->Count(2), 14) << "a new array has the layout already";
  EXPECT_EQ(o.XArrayRowCount(), 0);
  Add(o, "AB", "C1");
  // Clearing drops the rows but keeps the column layout, so rows can be added again at once.
  o.ClearXArray();
  EXPECT_EQ(o.XArrayRowCount(), 0);
  EXPECT_EQ(o.XArray()->Count(2), 14);
  EXPECT_EQ(o.FindRowOnArray("AB" + Sp(18) + "C1"), -1);
  // The empty key is looked up like any other and gives -1, the answer for a key that is not
  // there.
  EXPECT_EQ(o.FindRowOnArray(""), -1);
  // Reading takes two steps: StartReadXArray puts the cursor before the first row, and each
  // ReadNextXArray moves on and reports whether there was a row. On an empty array the first step
  // already says no.
  o.StartReadXArray();
  EXPECT_FALSE(o.ReadNextXArray());
}

// Follows one row from the record into the array and back. Not every field makes the trip, and the
// two flags come back with other values than were written.
TEST(clsPriceListD, RowWrittenAndReadBack) {
  clsPriceListD o;
  o.ClearXArray();
  Set(o, "AB", "C1", D("2014-01-01"), D("2014-01-31"));
  o.price(0);  // a zero price reads back as absent, whatever the flag said
  o.new_price(7.5);
  o.unit_code("BOX");
  o.vat_inclusive_flag("Y");
  o.sequence_number("05");
  o.customer_name("Alpha");
  // Both flags are set against their prices on purpose: IsPrice is true with a price of 0, and
  // IsNewPrice false with a new price of 7.5. The row stores them as given, but reading works them
  // out from the prices again.
  o.IsPrice(true);
  o.IsNewPrice(false);
  o.OriginalLineNum(12);
  o.unit_code_group("B");
  o.unit_qty_per_price(100);
  o.AddToArray();

  const auto& a = *o.XArray();
  EXPECT_EQ(a.Value(0, 12), com::Variant("B"));
  EXPECT_EQ(a.Value(0, 13), com::Variant(100.0));
  EXPECT_EQ(a.Value(0, 9), com::Variant(true));  // the flags as written
  EXPECT_EQ(a.Value(0, 10), com::Variant(false));
  EXPECT_TRUE(a.Value(0, 8).IsEmpty());  // sequence number and name are the download's
  EXPECT_TRUE(a.Value(0, 11).IsEmpty());

  // Emptying the record first makes sure that the values checked below come from the row and are
  // not left from the setters.
  o.Initialise();
  o.StartReadXArray();
  ASSERT_TRUE(o.ReadNextXArray());
  EXPECT_EQ(o.CurrentRow(), 0);
  // CurrentRow is the index in the array; OriginalRow is the source line stored with the row, the
  // 12 set through OriginalLineNum.
  EXPECT_EQ(o.OriginalRow(), 12);
  EXPECT_EQ(o.product_code(), "AB");
  EXPECT_EQ(o.customer_code(), "C1");
  EXPECT_EQ(o.price_start_date(), D("2014-01-01"));
  EXPECT_EQ(o.price_end_date(), D("2014-01-31"));
  EXPECT_EQ(o.price(), 0);
  EXPECT_EQ(o.new_price(), 7.5);
  EXPECT_EQ(o.unit_code(), "BOX");
  EXPECT_EQ(o.vat_inclusive_flag(), "Y");
  EXPECT_EQ(o.sequence_number(), "");
  // Initialise leaves the customer name alone, so "Alpha" was still in the record before the read.
  // The row's empty cell is what blanks it.
  EXPECT_EQ(o.customer_name(), "");
  EXPECT_EQ(o.unit_code_group(), "B");
  EXPECT_EQ(o.unit_qty_per_price(), 100);
  // The price read is 0, so the flag is false although the cell holds true; the new price of 7.5
  // turns the other flag to true in the same way.
  EXPECT_FALSE(o.IsPrice());
  EXPECT_TRUE(o.IsNewPrice());
  EXPECT_FALSE(o.ReadNextXArray());
}

// In purchase mode the key has no customer, and the row's customer is decoded from the key.
// Reading must therefore blank the "S1" that the record still holds from Add.
TEST(clsPriceListD, PurchaseRowsReadBackWithoutCustomer) {
  clsPriceListD o;
  o.PriceMode(ePOPPriceList);
  Add(o, "AB", "S1");
  o.StartReadXArray();
  ASSERT_TRUE(o.ReadNextXArray());
  EXPECT_EQ(o.product_code(), "AB");
  EXPECT_EQ(o.customer_code(), "");
}

// A row stored with line -1 has no source line, and OriginalRow then answers with the row's index
// minus one: row 0 gives -1 and row 1 gives 0. A stored line, such as the 40 of row 2, is returned
// as it is.
TEST(clsPriceListD, SourceLineOfRowsWithoutALineIsTheirIndexMinusOne) {
  clsPriceListD o;
  o.OriginalLineNum(-1);
  Add(o, "A", "");
  Add(o, "B", "");
  o.OriginalLineNum(40);
  Add(o, "C", "");
  o.StartReadXArray();
  std::vector<int32_t> lines;
  while (o.ReadNextXArray()) lines.push_back(o.OriginalRow());
  EXPECT_EQ(lines, (std::vector<int32_t>{-1, 0, 40}));
}

// The order follows from the key text. An undated key has lost its trailing spaces, so it is the
// beginning of its group's dated keys and sorts before them; ISO dates sort by time as text; and a
// space sorts before letters, so all of "AB" comes before "AB C".
TEST(clsPriceListD, SortBringsEachGroupTogetherUndatedRowFirst) {
  clsPriceListD o;
  o.ClearXArray();
  Add(o, "AB", "C1", D("2014-03-01"), D("2014-03-31"));
  Add(o, "AB", "C2");
  Add(o, "AB", "C1", D("2014-01-01"), D("2014-01-31"));
  Add(o, "AB C", "C1");
  Add(o, "AB", "C1");
  Add(o, "AB", "C1", D("2014-01-01"), D("2014-01-15"));
  o.SortByListKey();
  o.StartReadXArray();
  std::vector<std::string> seen;
  while (o.ReadNextXArray()) {
    // Undated rows show as "-", so the expected list below also tells that each group's undated
    // row was decoded without dates.
    seen.push_back(
        o.product_code() + "/" + o.customer_code() + "/" +
        (o.price_start_date().IsZero() ? "-" : o.price_start_date().ToIso() + ".." + o.price_end_date().ToIso()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"AB/C1/-", "AB/C1/2014-01-01..2014-01-15", "AB/C1/2014-01-01..2014-01-31",
                                            "AB/C1/2014-03-01..2014-03-31", "AB/C2/-", "AB C/C1/-"}));
}

// Stability matters because rows can share a key, as stored duplicates do after a merge. The cases
// put a single misplaced row at either end as well as equal keys that start out apart.
TEST(clsPriceListD, SortMovesRowsOnlyWhenKeysAreOutOfOrderAndKeepsEqualKeysInTheirOrder) {
  // The rows' keys, and the rows (by their first position) in the order the sort leaves them.
  struct Case {
    const char* what;
    // Variants rather than strings, so that one case can hold a number as key.
    std::vector<com::Variant> keys;
    // Holds starting positions: for keys A, B, C, AB the sorted order is A, AB, B, C, which is {0,
    // 3, 1, 2}.
    std::vector<int32_t> order;
  } cases[] = {
      {"in order, equal keys keep their order", {"A", "A", "AB", "AB", "B"}, {0, 1, 2, 3, 4}},
      {"only the last row out of order", {"A", "B", "C", "AB"}, {0, 3, 1, 2}},
      {"only the first row out of order", {"C", "A", "B"}, {1, 2, 0}},
      {"equal keys apart", {"B", "A", "B", "A"}, {1, 3, 0, 2}},
      {"a key that is no text goes before the texts", {"A", "B", 7.0}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsPriceListD o;
    o.ClearXArray();
    xarray::XArrayDB& a = *o.XArray();
    for (size_t r = 0; r < c.keys.size(); ++r) {
      // The rows are written cell by cell instead of with AddToArray, which would build the keys
      // from the record and could not give a numeric one.
      a.AppendRows(1);
      a.Value(static_cast<int32_t>(r), clsPriceListD::colKey, c.keys[r]);
      // The starting position is kept in the source line column, which travels with the row. It is
      // the only way to tell rows with equal keys apart after the sort.
      a.Value(static_cast<int32_t>(r), clsPriceListD::colSourceLine, static_cast<int32_t>(r));
    }
    o.SortByListKey();
    std::vector<int32_t> order;
    for (int32_t r = 0; r < o.XArrayRowCount(); ++r) order.push_back(a.Value(r, clsPriceListD::colSourceLine).ToLong());
    EXPECT_EQ(order, c.order);
  }
}

// With no rows the sort does nothing, and each search answers -1. The last call also has to cope
// with looking for an undated row that is not there.
TEST(clsPriceListD, SortAndFindOnAnEmptyArray) {
  clsPriceListD o;
  o.ClearXArray();
  o.SortByListKey();
  EXPECT_EQ(o.XArrayRowCount(), 0);
  EXPECT_EQ(o.FindRowOnArray("AB"), -1);
  EXPECT_EQ(o.CheckForOverlapsOnArray(), -1);
  EXPECT_EQ(o.FindOverlapOnArray(-1, false, -1), -1);
}

TEST(clsPriceListD, CopyFromTakesTheRecordButNotFlagsLineModeOrName) {
  clsPriceListD src;
  src.price_list("L1");
  Set(src, "AB", "C1", D("2014-01-01"), D("2014-01-31"));
  src.sequence_number("01");
  src.currency_code("GBP");
  src.Description("Spring");
  src.price(2);
  src.new_price(3);
  src.unit_code("BOX");
  src.unit_code_group("A");
  src.vat_inclusive_flag("N");
  src.unit_qty_per_price(6);
  src.IsPrice(true);
  src.OriginalLineNum(9);
  src.customer_name("Alpha");

  clsPriceListD dst;
  // A mode other than the source's default shows that CopyFrom leaves the target's mode alone.
  dst.PriceMode(ePOPPriceList);
  dst.CopyFrom(src);
  // The copied price is 2, yet the flag stays false: CopyFrom neither copies the flag nor works it
  // out from the price.
  EXPECT_FALSE(dst.IsPrice());
  // ContentsString prints IsPrice, so the flag has to be made equal by hand before the two texts
  // can be compared.
  dst.IsPrice(true);
  EXPECT_EQ(dst.ContentsString(), src.ContentsString());
  // Currency, description, unit group and quantity do not appear in ContentsString, so they are
  // checked one by one.
  EXPECT_EQ(dst.currency_code(), "GBP");
  EXPECT_EQ(dst.Description(), "Spring");
  EXPECT_EQ(dst.unit_code_group(), "A");
  EXPECT_EQ(dst.unit_qty_per_price(), 6);
  EXPECT_EQ(dst.OriginalLineNum(), -1);
  EXPECT_EQ(dst.PriceMode(), ePOPPriceList);
  EXPECT_EQ(dst.customer_name(), "");
}

TEST(clsPriceListD, TextForms) {
  // The texts below print dates in the short date format, so it is fixed first. It is set on the
  // date class, not on this record.
  com::Date::SetShortDateFormat("dd/mm/yyyy");
  clsPriceListD o;
  o.price_list("L1");
  // The end date is left at zero, which prints as 00:00:00 rather than as a date.
  Set(o, "AB", "C1", D("2014-01-01"));
  o.price(12.5);
  o.new_price(0);
  o.unit_code("BOX");
  o.vat_inclusive_flag("Y");
  o.IsPrice(true);
  EXPECT_EQ(o.ContentsString(),
            "Price List L1 Product:AB Customer:C1 Start Date:01/01/2014 End Date:00:00:00 Price:12.5 New Price:0"
            " Unit Code:BOX VAT inclusive flagY Sequence:  IsPrice:True");
  // The short form for error messages names only the list, product and customer.
  EXPECT_EQ(o.ErrDetails(), "Price List:L1 Product:AB Customer:C1");

  // Add changes the prices to 1 and 0 and clears the dates, while list, unit and VAT flag stay
  // from above. That is why the first traced line still shows L1, BOX and Y.
  Add(o, "AB", "C1");
  Add(o, "XY", "C2");
  std::ostringstream trace;
  o.DebugList(trace);
  // The trace has a line for each row; cutting at the first line break leaves row 0.
  EXPECT_EQ(trace.str().substr(0, trace.str().find('\n')),
            "Price List L1 Product:AB Customer:C1 Start Date:00:00:00 End Date:00:00:00 Price:1 New Price:0"
            " Unit Code:BOX VAT inclusive flagY Sequence:  IsPrice:True");
  EXPECT_NE(trace.str().find("Product:XY Customer:C2"), std::string::npos);
  // DebugList reads through the array with the shared cursor, so it ends on the row count, 2, and
  // the caller's position is lost.
  EXPECT_EQ(o.CurrentRow(), 2);  // past the end
}

// Initialise is a partial reset: identity, dates, prices and source line go back to their
// defaults, while mode, price flag and customer name survive.
TEST(clsPriceListD, InitialiseEmptiesTheRecordAndKeepsTheMode) {
  clsPriceListD o;
  o.PriceMode(ePOPPriceList);
  o.IsPrice(true);
  o.customer_name("Alpha");
  Set(o, "AB", "C1", D("2014-01-01"), D("2014-01-31"));
  o.price(3);
  o.OriginalLineNum(5);
  o.Initialise();
  EXPECT_EQ(o.OriginalLineNum(), -1);
  EXPECT_EQ(o.PriceMode(), ePOPPriceList);
  // The flag stays true although the price is now 0, so after Initialise the two disagree until a
  // row is read or the flag is set.
  EXPECT_TRUE(o.IsPrice());
  EXPECT_EQ(o.customer_name(), "Alpha");
  EXPECT_EQ(o.product_code(), "");
  EXPECT_EQ(o.price(), 0);
  EXPECT_TRUE(o.price_start_date().IsZero());
  EXPECT_TRUE(o.price_end_date().IsZero());
}

// ---- merge and copy -------------------------------------------------------------------------

// The stored rows of a list, as the merge receives them.
void FillIncoming(clsPriceListD& in) {
  // Each price is different, so a value found in the merged sheet can be traced to its stored row.
  // The three groups cover a product with undated and dated rows, one with an undated row only,
  // and one with a dated row only.
  in.ClearXArray();
  Add(in, "A", "C1", {}, {}, 99, 77);
  Add(in, "A", "C1", D("2014-01-01"), D("2014-01-31"), 88, 66);
  Add(in, "A", "C1", D("2014-02-01"), D("2014-02-28"), 55, 0);
  Add(in, "B", "C1", {}, {}, 3, 0);
  Add(in, "C", "C1", D("2014-01-01"), D("2014-01-31"), 4, 0);
}

void FillSheet(clsPriceListD& o) {
  // The gaps are opposite: the undated row has a price but no new price, the dated row a new price
  // but no price. Each can take only its missing half from a stored row.
  o.ClearXArray();
  Add(o, "A", "C1", {}, {}, 10, 0);
  Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"), 0, 5);
}

// With true as second argument a stored row is matched by its full key, dates included. A match
// fills only the prices that are zero here; a row without a match is appended. Two of the five
// stored rows match, so the sheet grows from 2 to 2 + 3 = 5 rows.
TEST(clsPriceListD, MergeArrayExactFillsAbsentPricesAndAddsMissingRows) {
  clsPriceListD sheet, stored;
  FillSheet(sheet);
  FillIncoming(stored);
  sheet.MergeArray(stored, true);

  const auto& a = *sheet.XArray();
  ASSERT_EQ(sheet.XArrayRowCount(), 5);
  // Undated A: its price counts, its zero new price takes the stored one.
  EXPECT_EQ(a.Value(0, 1).ToDouble(), 10);
  EXPECT_EQ(a.Value(0, 2).ToDouble(), 77);
  // Dated A: the zero price takes the stored one, its new price stays.
  EXPECT_EQ(a.Value(1, 1).ToDouble(), 88);
  EXPECT_EQ(a.Value(1, 2).ToDouble(), 5);
  // Rows missing here are appended, in the stored order, unsorted.
  const auto keys = Keys(sheet);
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 2, keys.end()),
            (std::vector<std::string>{"A" + Sp(19) + "C1" + Sp(6) + "2014-02-012014-02-28", "B" + Sp(19) + "C1",
                                      "C" + Sp(19) + "C1" + Sp(6) + "2014-01-012014-01-31"}));
  // The appended February row brings its own price of 55 along.
  EXPECT_EQ(a.Value(2, 1).ToDouble(), 55);
}

// A matched row is read into the record, completed from the stored row and written back, so its
// cells can change type even where no price was missing.
TEST(clsPriceListD, MergeArrayExactWritesTheMatchedRowBackInTheRecordsTypes) {
  // A client may have put values of other types in a row; the row written back holds what the
  // record read from it, as a write of each field gives it, down to the sign of a zero.
  struct Case {
    int32_t column;
    com::Variant before;
    // Compared as a Variant, so the type counts as well as the value: the text "5" must have
    // become the number 5.
    com::Variant after;
  };
  const Case cases[] = {
      {clsPriceListD::colPrice, "5", 5.0},              // a number as text
      {clsPriceListD::colIsPrice, 1.0, true},           // recomputed from the price
      {clsPriceListD::colIsNewPrice, true, false},      // no new price here or stored
      {clsPriceListD::colStartDate, 0.0, com::Date()},  // undated as a number
      {clsPriceListD::colUnitQtyPerPrice, 0.0, -0.0},   // the stored row's, sign and all
      {clsPriceListD::colSequence, "07", "07"},         // never written back
  };
  for (const Case& c : cases) {
    clsPriceListD sheet, stored;
    sheet.ClearXArray();
    Add(sheet, "A", "C1", {}, {}, 10);
    // Puts the foreign value straight into the one cell under test, past the record's typed
    // setters.
    sheet.XArray()->Value(0, c.column, c.before);
    stored.ClearXArray();
    Set(stored, "A", "C1");
    stored.price(1);
    // A negative zero can be told from the plain zero in the sheet's cell, so it shows that the
    // quantity was really taken from the stored row.
    stored.unit_qty_per_price(-0.0);
    stored.AddToArray();
    sheet.MergeArray(stored, true);
    const com::Variant& after = sheet.XArray()->Value(0, c.column);
    EXPECT_EQ(after, c.after) << "column " << c.column;
    // Negative and positive zero compare equal, so the check above cannot see the difference; the
    // sign bit can. IfDouble gives a null pointer for a cell that holds another type, which skips
    // this step.
    if (const double* number = after.IfDouble()) {
      EXPECT_EQ(std::signbit(*number), std::signbit(c.after.ToDouble())) << "column " << c.column;
    }
  }
}

// With false the stored row is looked up without its dates, so the question is only whether its
// group has an undated row here. If it has, the stored row is dropped and nothing is filled in.
TEST(clsPriceListD, MergeArrayNotExactDropsRowsOfGroupsWithAnUndatedRow) {
  clsPriceListD sheet, stored;
  FillSheet(sheet);
  FillIncoming(stored);
  sheet.MergeArray(stored, false);

  // A has an undated row here: all of A's stored rows are dropped, prices untouched. B and C
  // have none: B's undated row and C's dated row come in.
  const auto keys = Keys(sheet);
  // Two rows of its own and two that came in. The stored February row of A is dropped too,
  // although the sheet has no row with its dates.
  ASSERT_EQ(keys.size(), 4U);
  EXPECT_EQ(keys[2], "B" + Sp(19) + "C1");
  EXPECT_EQ(keys[3], "C" + Sp(19) + "C1" + Sp(6) + "2014-01-012014-01-31");
  // The stored rows offered 77 and 88 for these two gaps; in this mode both stay zero.
  EXPECT_EQ(sheet.XArray()->Value(0, 2).ToDouble(), 0);
  EXPECT_EQ(sheet.XArray()->Value(1, 1).ToDouble(), 0);
}

TEST(clsPriceListD, MergeArrayLooksKeysUpOnlyAmongItsOwnRows) {
  // B is not on the sheet: its stored undated row comes in first, and its stored promotion,
  // looked up without dates, must not find that incoming row and vanish.
  clsPriceListD sheet, stored;
  sheet.ClearXArray();
  Add(sheet, "A", "C1");
  stored.ClearXArray();
  Add(stored, "B", "C1", {}, {}, 3, 0);
  Add(stored, "B", "C1", D("2014-01-01"), D("2014-01-31"), 2, 0);
  Add(stored, "B", "C1", D("2014-01-01"), D("2014-01-31"), 9, 0);  // a stored duplicate comes in too
  // One row of its own plus three incoming. The lookups must stop at the row count from before the
  // merge: if B's new undated row could be found, both promotions would count as covered and the
  // sheet would end with two rows.
  sheet.MergeArray(stored, false);
  EXPECT_EQ(Keys(sheet), (std::vector<std::string>{"A" + Sp(19) + "C1", "B" + Sp(19) + "C1",
                                                   "B" + Sp(19) + "C1" + Sp(6) + "2014-01-012014-01-31",
                                                   "B" + Sp(19) + "C1" + Sp(6) + "2014-01-012014-01-31"}));
}

TEST(clsPriceListD, MergeArrayKeepsSourceLinesAndFillsAbsentDetailsFromTheStoredRow) {
  clsPriceListD sheet, stored;
  sheet.ClearXArray();
  Set(sheet, "A", "C1");
  sheet.price(10);
  // Each sheet row gets its own line, 7 and 9, so that a line written to the wrong row shows up.
  sheet.OriginalLineNum(7);
  sheet.AddToArray();  // no unit, no VAT flag of its own
  Set(sheet, "B", "C1");
  sheet.unit_code("KG");
  sheet.vat_inclusive_flag("Y");
  sheet.OriginalLineNum(9);
  sheet.AddToArray();

  stored.ClearXArray();
  // A and B match rows of the sheet; C does not, and shows how an appended row looks.
  for (const char* product : {"A", "B", "C"}) {
    Set(stored, product, "C1");
    stored.price(1);
    stored.unit_code("BOX");
    stored.vat_inclusive_flag("N");
    stored.unit_code_group("G");
    stored.unit_qty_per_price(100);
    stored.AddToArray();
  }
  sheet.OriginalLineNum(9);  // the record's line must not reach the rows written back
  sheet.MergeArray(stored, true);

  const auto& a = *sheet.XArray();
  ASSERT_EQ(sheet.XArrayRowCount(), 3);
  struct Expected {
    int32_t line;
    const char* unit;
    const char* vat;
  };
  // The unit and the VAT flag follow the same rule as the prices: a value on the sheet wins and an
  // empty one is filled. The appended C row has no source line and so shows -1.
  const Expected expected[] = {{7, "BOX", "N"},  // took the stored unit and flag
                               {9, "KG", "Y"},   // kept its own
                               {-1, "BOX", "N"}};
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(a.Value(r, 5), com::Variant(expected[r].line)) << r;
    EXPECT_EQ(a.Value(r, 3), com::Variant(expected[r].unit)) << r;
    EXPECT_EQ(a.Value(r, 4), com::Variant(expected[r].vat)) << r;
    // Neither sheet row had a unit group or a quantity of its own, so all three rows end up with
    // the stored ones.
    EXPECT_EQ(a.Value(r, 12), com::Variant("G")) << r;
    EXPECT_EQ(a.Value(r, 13), com::Variant(100.0)) << r;
  }
  // The stored price of 1 must not replace the sheet's 10.
  EXPECT_EQ(a.Value(0, 1).ToDouble(), 10);
}

// The copy starts at the row whose key equals the record's, dates included, and takes the rest of
// that product and customer. The rows are added in key order here, so each group is in one piece.
TEST(clsPriceListD, CopyForProductCustomerCopiesTheGroupFromTheRecordsRow) {
  clsPriceListD o;
  o.ClearXArray();
  Add(o, "A", "C1");
  Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));
  Add(o, "A", "C1", D("2014-02-01"), D("2014-02-28"));
  Add(o, "A", "C2");
  Add(o, "B", "C1");

  clsPriceListD sub;
  Set(o, "A", "C1");
  // The undated record matches row 0, so the whole group of three rows is copied; A/C2 and B/C1
  // stay out.
  o.CopyForProductCustomer(sub);
  EXPECT_EQ(sub.XArrayRowCount(), 3);
  EXPECT_EQ(Keys(sub)[2], "A" + Sp(19) + "C1" + Sp(6) + "2014-02-012014-02-28");

  Set(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));
  o.CopyForProductCustomer(sub);
  // The start is now the January row, which leaves January and February. The count is 2 and not 5
  // because the target's former rows are replaced.
  EXPECT_EQ(sub.XArrayRowCount(), 2);  // from the record's row on

  // Only the customer differs from existing rows. A record without a row of its own must not leave
  // the rows of the copy before in the target.
  Set(o, "A", "C9");
  o.CopyForProductCustomer(sub);
  EXPECT_EQ(sub.XArrayRowCount(), 0);  // no such row: emptied
}

// ---- overlaps -------------------------------------------------------------------------------

struct Range {
  // A zero start makes the range undated, whatever its end holds.
  com::Date start, end;
};

// Whether a record with range a finds a one-row array holding range b overlapping.
bool Overlaps(Range a, Range b, bool ignoreIdentical) {
  clsPriceListD o;
  o.ClearXArray();
  // The row takes range b and the record then takes range a, with the same product and customer,
  // so only the dates can decide.
  Add(o, "P1", "C1", b.start, b.end);
  Set(o, "P1", "C1", a.start, a.end);
  // The first argument, -1, excludes no row, and the last starts the scan at row 0. As there is
  // only that row, 0 means an overlap and -1 means none.
  return o.FindOverlapOnArray(-1, ignoreIdentical, 0) == 0;
}

TEST(clsPriceListD, OverlapRuleInBothDirections) {
  const Range none{};
  const Range jan{D("2014-01-01"), D("2014-01-31")};
  // Ranges include their last day, so ranges that share 31 January overlap while January and
  // February do not. An undated row clashes only with another undated row, not with a promotion.
  const struct {
    const char* what;
    Range a, b;
    // When ignoreIdentical is true, a row with exactly the record's dates does not count; this
    // also covers two undated rows.
    bool ignoreIdentical, expected;
  } cases[] = {
      {"two undated rows", none, none, false, true},
      {"two undated rows, identical ignored", none, none, true, false},
      {"shared last day", jan, {D("2014-01-31"), D("2014-02-28")}, false, true},
      {"adjacent months", jan, {D("2014-02-01"), D("2014-02-28")}, false, false},
      {"one inside the other", jan, {D("2014-01-10"), D("2014-01-20")}, false, true},
      {"identical ranges", jan, jan, false, true},
      {"identical ranges, identical ignored", jan, jan, true, false},
      {"undated against dated", none, jan, false, false},
      {"no start but an end, against dated", {{}, D("2014-01-15")}, jan, false, false},
      {"times of day do not count", {com::Date(D("2014-01-31").Value() + 0.75), D("2014-02-10")}, jan, false, true},
  };
  // The rule must give the same answer with the sides swapped for these cases. In the time-of-day
  // case 0.75 moves the start to 18:00 on 31 January: compared with the time it would lie after
  // January's end, but as a day it is the shared last day.
  for (const auto& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b, c.ignoreIdentical), c.expected) << c.what << " (a against b)";
    EXPECT_EQ(Overlaps(c.b, c.a, c.ignoreIdentical), c.expected) << c.what << " (b against a)";
  }
}

TEST(clsPriceListD, RowsOfAnotherProductOrCustomerNeverOverlap) {
  // Each pair changes one half of the identity. Both sides are undated, which would be an overlap
  // if the identity were equal, so only the identity check can give -1.
  for (const auto& [product, customer] : {std::pair{"P1", "C2"}, std::pair{"P2", "C1"}}) {
    clsPriceListD o;
    o.ClearXArray();
    Add(o, product, customer);
    Set(o, "P1", "C1");
    EXPECT_EQ(o.FindOverlapOnArray(-1, false, 0), -1) << product << "/" << customer;
  }
}

// The arguments are the row to skip, whether identical dates are ignored, and the row to start
// from. A start of -1 makes the method look for the group's undated row itself. The scan ends at
// the first row of another group, so the rows of a group must stand together.
TEST(clsPriceListD, FindOverlapOnArrayStartsAtTheUndatedRowOfTheGroup) {
  clsPriceListD o;
  o.ClearXArray();
  Add(o, "A", "C1");                                    // 0
  Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));  // 1
  Add(o, "B", "C1");                                    // 2
  Add(o, "B", "C1", D("2014-01-01"), D("2014-01-31"));  // 3
  Add(o, "C", "C1", D("2014-01-01"), D("2014-01-31"));  // 4: a group without undated row

  Set(o, "B", "C1", D("2014-01-15"), D("2014-02-15"));
  // The undated B row is row 2; the scan goes on from there to row 3, whose January dates cover
  // the 15th to the 31st of the record's range.
  EXPECT_EQ(o.FindOverlapOnArray(-1, true, -1), 3);
  Set(o, "A", "C1", D("2014-01-15"), D("2014-02-15"));
  EXPECT_EQ(o.FindOverlapOnArray(-1, true, -1), 1);
  // No undated C row: the scan starts at row 0, which is A's, and stops there.
  Set(o, "C", "C1", D("2014-01-15"), D("2014-02-15"));
  EXPECT_EQ(o.FindOverlapOnArray(-1, true, -1), -1);
  // With the start given, the same record finds its row: the caller can supply what the lookup
  // cannot find.
  EXPECT_EQ(o.FindOverlapOnArray(-1, true, 4), 4);
  // The row under test is skipped; the record and the cursor are left alone.
  Set(o, "B", "C1", D("2014-01-01"), D("2014-01-31"));
  o.StartReadXArray();
  // Row 3 has the record's own dates and is skipped as the row under test. That leaves the undated
  // row 2, which does not clash with a dated record.
  EXPECT_EQ(o.FindOverlapOnArray(3, false, 2), -1);
  EXPECT_EQ(o.FindOverlapOnArray(-1, false, 2), 3);
  // The scan decodes other rows' keys, yet the cursor stays where StartReadXArray put it and the
  // record keeps its own values. Loops that read rows and call this method for each one depend on
  // that.
  EXPECT_EQ(o.CurrentRow(), -1);
  EXPECT_EQ(o.product_code(), "B");
  EXPECT_EQ(o.price_start_date(), D("2014-01-01"));
}

TEST(clsPriceListD, CheckForOverlapsOnArrayFindsTheFirstOverlappingRow) {
  clsPriceListD o;
  o.ClearXArray();
  // Each row gets its own source line, so the check can be seen to report the line of the row it
  // stops at.
  o.OriginalLineNum(10);
  Add(o, "A", "C1");
  o.OriginalLineNum(11);
  Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));
  o.OriginalLineNum(12);
  Add(o, "A", "C1", D("2014-02-01"), D("2014-02-28"));
  o.OriginalLineNum(13);
  Add(o, "A", "C2", D("2014-01-15"), D("2014-02-15"));  // another customer: no clash with A/C1
  o.OriginalLineNum(14);
  Add(o, "B", "C1", D("2014-03-01"), D("2014-03-31"));
  o.OriginalLineNum(15);
  Add(o, "B", "C1", D("2014-03-15"), D("2014-04-15"));
  // The check works on groups of neighbouring rows, so the array is sorted first.
  o.SortByListKey();

  // Rows 4 and 5 are both product B and share 15 to 31 March; the first of the two is reported.
  // Row 3 overlaps January and February of product A, but for customer C2.
  EXPECT_EQ(o.CheckForOverlapsOnArray(), 4);
  // The cursor and the record stay on the row found, so a caller can take its line, product and
  // dates for a message without reading it again.
  EXPECT_EQ(o.CurrentRow(), 4);
  EXPECT_EQ(o.OriginalRow(), 14);
  EXPECT_EQ(o.product_code(), "B");
  EXPECT_EQ(o.price_start_date(), D("2014-03-01"));

  o.ClearXArray();
  Add(o, "A", "C1");
  Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));
  Add(o, "A", "C2");
  EXPECT_EQ(o.CheckForOverlapsOnArray(), -1);
  // With no overlap the check has read to the end, and the cursor stands on the row count.
  EXPECT_EQ(o.CurrentRow(), 3);
}

// Purchase keys hold no supplier, so a group is simply a product.
TEST(clsPriceListD, CheckForOverlapsOnArrayGroupsPurchaseRowsByProduct) {
  clsPriceListD o;
  o.PriceMode(ePOPPriceList);
  o.ClearXArray();
  Add(o, "A", "S1");
  Add(o, "A", "S1", D("2014-01-01"), D("2014-01-31"));
  Add(o, "A", "S1", D("2014-01-20"), D("2014-02-28"));
  Add(o, "B", "S1");
  o.SortByListKey();
  // Row 1 runs to 31 January and row 2 starts on the 20th, so row 1 is the first with a clash. The
  // undated row 0 does not clash with either.
  EXPECT_EQ(o.CheckForOverlapsOnArray(), 1);
  EXPECT_EQ(o.customer_code(), "");

  // A record that still holds the supplier finds its product's rows too.
  Set(o, "A", "S1", D("2014-01-10"), D("2014-01-12"));
  // The record says "S1" while a decoded purchase row has a blank customer. Both the lookup of the
  // undated row and the comparison must leave the customer out, or row 1 would be missed.
  EXPECT_EQ(o.FindOverlapOnArray(-1, true, -1), 1);
}

// The check as a row-by-row scan of each row's group, the way the array is documented to be read:
// the reference the sorted check must agree with.
int32_t CheckByScanningGroups(clsPriceListD& o) {
  // The row where the current group begins; every scan starts there, so a row is also compared
  // with the rows before it in its group.
  int32_t groupStart = 0;
  std::string previousProduct, previousCustomer;
  o.StartReadXArray();
  while (o.ReadNextXArray()) {
    // A change of product or customer starts a new group. In an unsorted array the same pair can
    // come up again further down and then counts as a separate group, as it does for the scan in
    // FindOverlapOnArray.
    if (o.product_code() != previousProduct || o.customer_code() != previousCustomer) groupStart = o.CurrentRow();
    // The current row is skipped, or it would clash with itself. Identical dates do count here, so
    // two equal rows are reported. Returning at once leaves the cursor and record on the row
    // found, which the comparison below relies on.
    if (o.FindOverlapOnArray(o.CurrentRow(), false, groupStart) != -1) return o.CurrentRow();
    previousProduct = o.product_code();
    previousCustomer = o.customer_code();
  }
  return -1;
}

TEST(clsPriceListD, CheckForOverlapsOnArrayAgreesWithAScanOfEachGroup) {
  // Random lists of a few groups: mostly consecutive ranges with gaps of -2 to 5 days (so some
  // touch or overlap), some undated rows, times of day, and ranges that end before they start or
  // have no end (the rule is not symmetric for those); sorted or in the order added.
  std::mt19937 random(20140101);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // The last product is exactly 20 characters long, so in its keys the customer follows without a
  // space between.
  const char* products[] = {"A", "B", "LONG-PRODUCT-CODE-20"};
  const char* customers[] = {"C1", "C2"};
  int found = 0, clean = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    clsPriceListD o;
    // Trials 3, 7, 11 and so on use purchase mode, where rows of both customers fall into one
    // group.
    o.PriceMode(trial % 4 == 3 ? ePOPPriceList : eSOPPriceList);
    o.ClearXArray();
    const int groups = pick(1, 4);
    // Products and customers are drawn anew for each round, so two rounds can add to the same
    // group; in an unsorted list its rows may then stand apart.
    for (int g = 0; g < groups; ++g) {
      const std::string product = products[pick(0, 2)];
      const std::string customer = customers[pick(0, 1)];
      int day = 41640 + pick(0, 30);
      for (int n = pick(1, 12); n > 0; --n) {
        // One number from 0 to 99 picks the kind of row: 0 to 7 undated, 8 to 14 starting at half
        // a day, 95 to 97 ending before the start, 98 and 99 without an end, and the rest plain
        // ranges.
        const int kind = pick(0, 99);
        if (kind < 8) {
          Add(o, product, customer);
          continue;
        }
        const int length = pick(0, 9);
        com::Date start(day + (kind < 15 ? 0.5 : 0.0));
        com::Date end(day + length);
        if (kind >= 95) end = com::Date(day - pick(1, 5));
        // Must come after the line before, which also applies to 98 and 99; here its end date is
        // replaced by the zero date.
        if (kind >= 98) end = com::Date();
        Add(o, product, customer, start, end);
        // A range of length 4 from day 0 ends on day 4. A step of 0 starts the next one on that
        // shared day, which overlaps; 1 makes them adjacent; more leaves a gap. With -2 and a
        // short range the next one can even start earlier than this one.
        day += length + pick(-2, 5);
      }
    }
    // About seven lists in ten are sorted. The others keep the order added, where the check must
    // still agree with the scan.
    if (pick(0, 9) < 7) o.SortByListKey();
    // The reference runs first, and its cursor and record are saved, because the check that
    // follows uses the same cursor and record and overwrites them.
    const int32_t expected = CheckByScanningGroups(o);
    const int32_t expectedCursor = o.CurrentRow();
    // The scan leaves the record as the row it stopped at (or the last row) reads.
    const std::vector<std::string> expectedRecord{o.product_code(), o.customer_code(), o.price_start_date().Text(),
                                                  o.price_end_date().Text()};
    // The keys are written to text before the check runs, so a failing trial can print the list it
    // worked on.
    const std::string rows = [&] {
      std::string text;
      for (const auto& key : Keys(o)) text += key + "\n";
      return text;
    }();
    // ASSERT ends the test at the first trial that differs, rather than reporting thousands that
    // follow.
    ASSERT_EQ(o.CheckForOverlapsOnArray(), expected) << "trial " << trial << ":\n" << rows;
    ASSERT_EQ(o.CurrentRow(), expectedCursor) << "trial " << trial;
    ASSERT_EQ((std::vector<std::string>{o.product_code(), o.customer_code(), o.price_start_date().Text(),
                                        o.price_end_date().Text()}),
              expectedRecord)
        << "trial " << trial;
    (expected == -1 ? clean : found) += 1;
  }
  // Both outcomes are common enough for the comparison to mean something.
  EXPECT_GT(found, 300);
  EXPECT_GT(clean, 200);
}

TEST(clsPriceListD, CheckForOverlapsOnArrayFailsOnAKeyThatCannotBeDecoded) {
  // Groups are read ahead to be checked at once; a bad key must still fail the check, from the
  // row-by-row scan of the group being checked: the bad row's own group, or the group before it
  // when the bad row starts its group (reading ahead to the end of a group reads its first row).
  struct Case {
    // The row whose key is spoiled.
    int32_t bad;
    // The row the cursor stands on when the error comes out: the first row of the group that was
    // being checked.
    int32_t failsAt;
  };
  // The groups are rows 0 and 1, rows 2 and 3, and row 4. Spoiling row 2, the first of B, already
  // fails while A is checked from row 0; spoiling row 3 fails from row 2, inside its own group.
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 2}, Case{4, 2}}) {
    clsPriceListD o;
    o.ClearXArray();
    Add(o, "A", "C1");
    Add(o, "A", "C1", D("2014-01-01"), D("2014-01-31"));
    Add(o, "B", "C1", D("2014-01-01"), D("2014-01-31"));
    Add(o, "B", "C1", D("2014-02-01"), D("2014-02-28"));
    Add(o, "C", "C1", D("2014-01-01"), D("2014-01-31"));
    const std::string key = o.XArray()->Value(c.bad, 0).ToString();
    // The first 28 characters are kept, so the row still belongs to its product and customer and
    // only its date part cannot be read.
    o.XArray()->Value(c.bad, 0, key.substr(0, 28) + "2014-13-452014-01-31");
    try {
      o.CheckForOverlapsOnArray();
      // ADD_FAILURE records the problem and goes on, so the remaining cases still run.
      ADD_FAILURE() << "row " << c.bad << ": the bad key was not decoded";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), com::vbErr::TypeMismatch) << "row " << c.bad;
      EXPECT_NE(e.Description().find("2014-13-45"), std::string::npos) << e.Description();
      // The whole trail is compared, innermost first. It shows that the error comes through
      // FindOverlapOnArray, as in a plain scan, and not directly from reading ahead.
      EXPECT_EQ(testsupport::ParseErrorTrail(e.Source()).procedures,
                (std::vector<std::string>{"clsPriceListD.ExtractDateKey", "clsPriceListD.FindOverlapOnArray",
                                          "clsPriceListD.CheckForOverlapsOnArray"}))
          << e.Source();
      EXPECT_EQ(o.CurrentRow(), c.failsAt) << "row " << c.bad;
    }
  }
}

TEST(clsPriceListD, ReadingARowOfAnArrayLaidOutAnewFailsAtTheCellItLacks) {
  // A client may re-dimension the array; a row is then read cell by cell as before, and a column
  // the array no longer has fails at its statement, naming the element.
  struct Case {
    int32_t lowerColumn, upperColumn;
    // The statement number inside CopyFromXArray that the error source must name.
    int32_t failsAtLine;
    std::string element;
  };
  // With columns 0 to 5, the read gets as far as statement 6 and fails on column 6. With columns 1
  // to 13, the very first statement fails because column 0, the key, is gone.
  for (const Case& c : {Case{0, 5, 6, "(0, 6)"}, Case{1, 13, 1, "(0, 0)"}}) {
    clsPriceListD o;
    o.ClearXArray();
    Add(o, "A", "C1");
    // Keeps the single row 0 and changes only the column bounds.
    o.XArray()->ReDim(0, 0, c.lowerColumn, c.upperColumn);
    o.StartReadXArray();
    try {
      o.ReadNextXArray();
      ADD_FAILURE() << c.element << ": the row was read";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), com::vbErr::SubscriptOutOfRange) << e.Description();
      EXPECT_NE(e.Description().find("element " + c.element), std::string::npos) << e.Description();
      // The error must name both the procedure and its numbered statement, so a row read in one go
      // still has to fail as if it were read cell by cell.
      EXPECT_NE(e.Source().find("CopyFromXArray of Class Module clsPriceListD Line#:" + std::to_string(c.failsAtLine)),
                std::string::npos)
          << e.Source();
    }
  }
}

// The same methods as above, reached by their names with Variant arguments, as a late-bound caller
// does.
TEST(clsPriceListD, MembersByName) {
  auto o = std::make_shared<clsPriceListD>();
  o->Let("product_code", "AB");
  o->Let("customer_code", "C1");
  o->Let("price_start_date", com::Variant(D("2014-01-01")));
  o->Let("price_end_date", com::Variant(D("2014-01-31")));
  // The flag is left out here and given in the next call, so DateListKey must also accept a call
  // by name without its argument.
  EXPECT_EQ(o->Call("DateListKey").ToString(), "AB" + Sp(18) + "C1" + Sp(6) + "2014-01-012014-01-31");
  EXPECT_EQ(o->Call("DateListKey", {true}).ToString(), "AB" + Sp(18) + "C1");
  o->Call("ClearXArray");
  o->Call("AddToArray");
  // The record becomes the single day 31 January, which is the last day of the row just added, so
  // the overlap is found at row 0.
  o->Let("price_start_date", com::Variant(D("2014-01-31")));
  EXPECT_EQ(o->Call("FindOverlapOnArray", {-1, false, 0}).ToLong(), 0);
  auto sub = std::make_shared<clsPriceListD>();
  // The start date has to be put back first: the copy looks for the record's full key, and with
  // the 31st as start there is no such row.
  o->Let("price_start_date", com::Variant(D("2014-01-01")));
  o->Call("CopyForProductCustomer", {com::Variant(sub)});
  EXPECT_EQ(sub->XArrayRowCount(), 1);
  // Passing Nothing for the other list must give the object-not-set error, with the parameter's
  // name in its text.
  EXPECT_COM_ERROR(o->Call("MergeArray", {com::Variant::Nothing(), true}), com::vbErr::ObjectNotSet,
                   "Object variable or With block variable not set (oAddPriceListD)");
  EXPECT_EQ(o->MemberNames().front(), "SageConnection");
  EXPECT_EQ(o->MemberNames().back(), "customer_name");
}

// Every property set by name lands in its own member, converted, and reads back by name.
TEST(clsPriceListD, PropertiesByNameReachTheirMembers) {
  using Direct = com::Variant (*)(const clsPriceListD&);
  struct Case {
    const char* name;
    com::Variant value;    // as a caller passes it
    // Empty for dates. Their text depends on the date format, so those cases compare inside the
    // lambda and return a Boolean instead.
    const char* expected;  // the member's value afterwards, as text
    Direct direct;
  };
  const Case cases[] = {
      // texts
      {"currency_code", "GBP", "GBP", [](const clsPriceListD& o) { return com::Variant(o.currency_code()); }},
      {"customer_code", "C1", "C1", [](const clsPriceListD& o) { return com::Variant(o.customer_code()); }},
      {"Description", "Desc", "Desc", [](const clsPriceListD& o) { return com::Variant(o.Description()); }},
      {"price_list", "L1", "L1", [](const clsPriceListD& o) { return com::Variant(o.price_list()); }},
      {"sequence_number", 7, "7", [](const clsPriceListD& o) { return com::Variant(o.sequence_number()); }},
      {"unit_code", "EA", "EA", [](const clsPriceListD& o) { return com::Variant(o.unit_code()); }},
      {"unit_code_group", "G", "G", [](const clsPriceListD& o) { return com::Variant(o.unit_code_group()); }},
      {"vat_inclusive_flag", "Y", "Y", [](const clsPriceListD& o) { return com::Variant(o.vat_inclusive_flag()); }},
      {"product_code", "P1", "P1", [](const clsPriceListD& o) { return com::Variant(o.product_code()); }},
      {"customer_name", "Name", "Name", [](const clsPriceListD& o) { return com::Variant(o.customer_name()); }},
      // numbers, from text too
      {"new_price", "2.5", "2.5", [](const clsPriceListD& o) { return com::Variant(o.new_price()); }},
      {"price", 3.25, "3.25", [](const clsPriceListD& o) { return com::Variant(o.price()); }},
      {"unit_qty_per_price", "4", "4", [](const clsPriceListD& o) { return com::Variant(o.unit_qty_per_price()); }},
      {"OriginalLineNum", "12", "12", [](const clsPriceListD& o) { return com::Variant(o.OriginalLineNum()); }},
      // dates
      {"price_start_date", com::Variant(D("2014-01-02")), "",
       [](const clsPriceListD& o) { return com::Variant(o.price_start_date() == D("2014-01-02")); }},
      {"price_end_date", com::Variant(D("2014-03-04")), "",
       [](const clsPriceListD& o) { return com::Variant(o.price_end_date() == D("2014-03-04")); }},
      // Booleans and the mode (a Long)
      {"IsPrice", true, "True", [](const clsPriceListD& o) { return com::Variant(o.IsPrice()); }},
      {"IsNewPrice", "True", "True", [](const clsPriceListD& o) { return com::Variant(o.IsNewPrice()); }},
      {"PriceMode", 1, "1", [](const clsPriceListD& o) { return com::Variant(static_cast<int32_t>(o.PriceMode())); }},
  };
  auto o = std::make_shared<clsPriceListD>();
  // All set first, so a property that writes another's member shows.
  for (const Case& c : cases) o->Let(c.name, c.value);
  // The table mixes types on purpose: the number 7 must arrive as the text "7", the text "2.5" as
  // a number and the text "True" as a Boolean.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.expected == '\0') {
      EXPECT_TRUE(c.direct(*o).ToBool());
      // Both sides are turned to text under the same date format, so this holds whatever format is
      // set.
      EXPECT_EQ(o->Get(c.name).ToString(), c.value.ToString());
    } else {
      EXPECT_EQ(c.direct(*o).ToString(), c.expected);
      EXPECT_EQ(o->Get(c.name).ToString(), c.expected);
    }
  }
  EXPECT_EQ(o->Get("PriceMode").ToLong(), 1) << "the mode travels as a Long";
  // Text that is no number is refused with a type mismatch, unlike the "2.5" and "4" converted
  // above.
  EXPECT_COM_ERROR_HAS(o->Let("price", "cheap"), com::vbErr::TypeMismatch, "not a number");
}

TEST(clsPriceListD, MembersKeepTheirInterfaceOrder) {
  auto o = std::make_shared<clsPriceListD>();
  // Compares the complete list, so adding, renaming or moving a member fails here. New members
  // have to be entered at the same place in this list as in the class.
  EXPECT_EQ(o->MemberNames(), (std::vector<std::string>{"SageConnection",
                                                        "IsPrice",
                                                        "IsNewPrice",
                                                        "XArray",
                                                        "TableName",
                                                        "PriceMode",
                                                        "OriginalLineNum",
                                                        "currency_code",
                                                        "customer_code",
                                                        "Description",
                                                        "new_price",
                                                        "price",
                                                        "price_end_date",
                                                        "price_list",
                                                        "price_start_date",
                                                        "sequence_number",
                                                        "unit_code",
                                                        "unit_code_group",
                                                        "unit_qty_per_price",
                                                        "vat_inclusive_flag",
                                                        "product_code",
                                                        "UpdateDetail",
                                                        "ReadDetail",
                                                        "InsertRow",
                                                        "Initialise",
                                                        "CheckIfPriceListExists",
                                                        "RemovePriceList",
                                                        "ReadHeader",
                                                        "UpdateHeader",
                                                        "LoadPriceListDetailToXArray",
                                                        "ClearXArray",
                                                        "XArrayRowCount",
                                                        "StartReadXArray",
                                                        "ReadNextXArray",
                                                        "ContentsString",
                                                        "SeqListKey",
                                                        "DateListKey",
                                                        "ExtractDateKey",
                                                        "ExtractSeqKey",
                                                        "AddToArray",
                                                        "FindRowOnArray",
                                                        "SortByListKey",
                                                        "OriginalRow",
                                                        "CurrentRow",
                                                        "CopyForProductCustomer",
                                                        "CheckForOverlapsOnArray",
                                                        "FindOverlapOnArray",
                                                        "ReadOverlappingDates",
                                                        "CopyFrom",
                                                        "MergeArray",
                                                        "DebugList",
                                                        "ErrDetails",
                                                        "LoadPriceListHeaderToXArray",
                                                        "LoadPriceListCustomersToXArray",
                                                        "LoadPriceListSupplierPriceListToXArray",
                                                        "customer_name"}));
}

}  // namespace
}  // namespace OrvPriceListEx
