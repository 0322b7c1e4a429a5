/*
 * Tests the range list from end to end: placing named ranges on a sheet, finding them again,
 * reading and writing cells by range name and row, clearing them, and saving them to a file. A
 * range exists for the list when the workbook holds a name that its sheet can see, whoever made
 * that name, so many tests change names directly and then ask the list. Rows are counted from 1
 * within a range, not from the top of the sheet. The read tests run twice, by name and through a
 * column object, because both ways must give the same values and errors.
 */
#include "components/rangekit/RangeList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "RangeKitFixture.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Sheets.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/RunProgram.h"

namespace rangekit {
namespace {

using testsupport::RangeKitFixture;

TEST(RangeKitServerTest, RegistersTheRangeListByProgId) {
  testsupport::TempHome home;
  // The library has to be registered before CreateObject can find its class by ProgId.
  com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
  const auto object = com::CreateObject(contracts::kRangeListProgId);
  auto list = std::dynamic_pointer_cast<contracts::IrList>(object);
  ASSERT_NE(list, nullptr);
  // Set through late binding by member name and read back through the typed interface, which shows
  // that both reach the same state.
  object->Let("ListSetting4", true);
  EXPECT_TRUE(list->ListSetting4());
  EXPECT_EQ(object->Get("DefinitionCount").ToLong(), 0);
}

class RangeListTest : public RangeKitFixture {};

TEST_F(RangeListTest, PlacedRangesAreSheetNamesKeptInTheFile) {
  list->PlaceRange("product", "B6:B15");
  list->PlaceRange("sop_price_list01", "$D$1");
  auto name = sheet->Names()->Find("product");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->RefersTo(), "=Prices!$B$6:$B$15");
  EXPECT_EQ(list->PlacedAddress("sop_price_list01"), "$D$1");

  const auto file = home.Path() / "placed.xlsx";
  book->SaveAs(file);
  // a peer sees sheet-scoped names
  const auto peer = testsupport::Run({"/usr/bin/python3", "-c",
                                      "import sys, openpyxl\n"
                                      "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                      "for n in sorted(wb.defined_names.definedName, key=lambda n: n.name):\n"
                                      "    print(n.name, n.localSheetId, n.attr_text)\n",
                                      file.string()});
  EXPECT_EQ(peer.status, 0) << peer.output;
  // The 0 is the index of the sheet that owns the name; a workbook-scoped name would print None
  // there.
  EXPECT_EQ(peer.output, "product 0 Prices!$B$6:$B$15\nsop_price_list01 0 Prices!$D$1\n");

  // read back by another application and range list
  auto app2 = excel::Application::Create();
  // A second application opens the file, so what it knows of the names can only come from what was
  // saved.
  auto book2 = app2->Workbooks()->Open(file);
  RangeList again;
  again.Worksheet(book2->ActiveSheet());
  // The new list starts with an empty catalogue, so it gets the definitions again before it is
  // asked about the names in the file.
  Define(again);
  again.ApplyDefinitions();
  EXPECT_TRUE(again.RangeExists("product"));
  // B6:B15 counts both ends: 15 - 6 + 1 = 10 rows.
  EXPECT_EQ(again.Item("product")->Rows()->Count(), 10);
  EXPECT_FALSE(again.RangeExists("sop_price01"));
}

TEST_F(RangeListTest, NamesAPersonPlacedAreFoundAsTheSheetSeesThem) {
  book->Names()->Add("sop_price01", "=Prices!$C$6:$C$15");  // workbook scope
  sheet->Names()->Add("PRODUCT", "=Prices!$A$6:$A$15");     // another case
  auto other = book->Worksheets()->Add("Other");
  other->Names()->Add("sop_start_date01", "=Other!$E$6:$E$15");  // another sheet's own name
  EXPECT_TRUE(list->RangeExists("sop_price01"));
  EXPECT_TRUE(list->RangeExists("product"));
  EXPECT_FALSE(list->RangeExists("sop_start_date01"));
  // C8 is the third cell of C6:C15, which starts in row 6: 8 - 6 + 1 = 3.
  EXPECT_EQ(list->CellRow(*sheet->Range("C8"), "sop_price01"), 3);
  // Item fails on a range that is not placed, where RangeExists just answers false.
  EXPECT_COM_ERROR(list->Item("sop_start_date01"), com::vbObjectError,
                   "Range sop_start_date01 is not placed on sheet Prices");
}

// Reads by name and reads through a column taken once must agree in every case, errors
// included, so these run both ways. A column is taken at the first read of its name and kept
// across the name changes that follow, as a list's columns are kept for all its rows.
class RangeReadTest : public RangeKitFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Text(const std::string& name, std::string& value, int32_t row) {
    return GetParam() ? ColumnOf(name).GetText(value, row) : list->GetText(name, value, row);
  }
  bool Number(const std::string& name, double& value, int32_t row) {
    return GetParam() ? ColumnOf(name).GetNumber(value, row) : list->GetNumber(name, value, row);
  }
  bool Date(const std::string& name, com::Date& value, int32_t row) {
    return GetParam() ? ColumnOf(name).GetDate(value, row) : list->GetDate(name, value, row);
  }

 private:
  // Takes the column at the first use of a name and hands out the same object from then on. The
  // map compares names exactly, so "PRODUCT" gets a column of its own beside "product", though
  // both stand for the same range.
  contracts::IrColumn& ColumnOf(const std::string& name) {
    auto& column = columns[name];
    if (!column) column = list->Column(name);
    return *column;
  }
  std::map<std::string, std::unique_ptr<contracts::IrColumn>> columns;
};

// Gives the two runs readable names: true reads through a column, false by name.
INSTANTIATE_TEST_SUITE_P(Reads, RangeReadTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& reading) {
  return reading.param ? "ThroughAColumn" : "ByName";
});

TEST_P(RangeReadTest, ReadsGiveTheValueAndWhetherTheCellHoldsOne) {
  list->PlaceRange("product", "A2:A11");
  list->PlaceRange("sop_price01", "B2:B11");
  list->PlaceRange("sop_start_date01", "C2:C11");
  Put("A2", "P100");
  Put("A3", 42.0);
  Put("A4", "   ");
  Put("B2", 12.5);
  // Text that holds a number between blanks is accepted as that number.
  Put("B3", " 7 ");
  Put("C2", com::Date::FromYmd(2024, 3, 1));
  Put("C3", "2024-04-30");

  // The output variables start with a value that no cell holds, so a read that finds nothing must
  // be seen to empty them.
  std::string text = "left over";
  EXPECT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "P100");
  EXPECT_TRUE(Text("product", text, 2));
  EXPECT_EQ(text, "42");
  EXPECT_TRUE(Text("product", text, 3)) << "blanks are a value; the reader decides";
  // Row 5 is A6, which was never written. Unlike the blanks in row 3 it counts as no value.
  EXPECT_FALSE(Text("product", text, 5));
  EXPECT_EQ(text, "");

  double number = -1;
  EXPECT_TRUE(Number("sop_price01", number, 1));
  EXPECT_EQ(number, 12.5);
  EXPECT_TRUE(Number("sop_price01", number, 2));
  EXPECT_EQ(number, 7);
  // Row 3 is B4, an empty cell: the read answers false and sets the number to 0, without an error.
  EXPECT_FALSE(Number("sop_price01", number, 3));
  EXPECT_EQ(number, 0);

  com::Date date;
  EXPECT_TRUE(Date("sop_start_date01", date, 1));
  EXPECT_EQ(date, com::Date::FromYmd(2024, 3, 1));
  EXPECT_TRUE(Date("sop_start_date01", date, 2));
  EXPECT_EQ(date, com::Date::FromYmd(2024, 4, 30));

  // a name the sheet lacks: not found, no error
  EXPECT_FALSE(Text("sop_price_list01", text, 1));
  EXPECT_FALSE(Number("no_such_range", number, 1));
}

TEST_P(RangeReadTest, ReadsFollowTheNameWhenItIsMovedShadowedOrDeleted) {
  // Each step reads the name first, so a reader that kept a stale place would give the old cell.
  Put("A2", "workbook");
  Put("D2", "sheet");
  Put("E2", "moved");
  std::string text;
  book->Names()->Add("product", "=Prices!$A$2:$A$11");
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "workbook");
  sheet->Names()->Add("product", "=Prices!$D$2:$D$11");  // the sheet's own name comes first
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "sheet");
  sheet->Names()->Item("product")->RefersTo("=Prices!$E$2:$E$11");
  // The other case must find the same name, as names are compared without regard to case.
  ASSERT_TRUE(Text("PRODUCT", text, 1));
  EXPECT_EQ(text, "moved");
  // Deleting the sheet's name uncovers the workbook's name of the same spelling, so the read goes
  // back to A2.
  sheet->Names()->Item("product")->Delete();
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "workbook");
  book->Names()->Item("product")->Delete();
  EXPECT_FALSE(Text("product", text, 1));

  // A name of a sheet that did not exist yet refers to the sheet once one is renamed so.
  book->Names()->Add("product", "=Elsewhere!$A$2:$A$11");
  EXPECT_FALSE(list->RangeExists("product"));
  sheet->Name("Elsewhere");
  EXPECT_TRUE(list->RangeExists("product"));
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "workbook");

  // Names put back as they were, as a cancelled administration does.
  const auto state = book->SaveNames();
  book->Names()->Item("product")->RefersTo("=Elsewhere!$E$2:$E$11");
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "moved");
  book->RestoreNames(state);
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "workbook");

  // The list moved to another sheet reads that sheet's own range of the name.
  auto other = book->Worksheets()->Add("Other");
  other->Range("A2")->Value(com::Variant("other sheet"));
  other->Names()->Add("product", "=Other!$A$2:$A$11");
  // A column taken earlier from this list must follow it to the new sheet, just as a read by name
  // does.
  list->Worksheet(other);
  ASSERT_TRUE(Text("product", text, 1));
  EXPECT_EQ(text, "other sheet");
}

TEST_P(RangeReadTest, TextWhereANumberOrDateIsReadNamesRangeRowAndText) {
  list->PlaceRange("sop_price01", "B2:B11");
  list->PlaceRange("sop_start_date01", "C2:C11");
  Put("B4", "12,5 EUR");
  Put("C5", "soon");
  double number = 0;
  com::Date date;
  // Row 3 of B2:B11 is cell B4. The message gives the row within the range, not the row of the
  // sheet.
  EXPECT_COM_ERROR(Number("sop_price01", number, 3), com::vbErr::TypeMismatch,
                   "Type mismatch: range sop_price01, row 3 holds \"12,5 EUR\", not a number");
  EXPECT_COM_ERROR(Date("sop_start_date01", date, 4), com::vbErr::TypeMismatch,
                   "Type mismatch: range sop_start_date01, row 4 holds \"soon\", not a date");
  // A bad date of 30,000 characters is quoted cut, not whole.
  Put("C6", std::string(30000, '9') + "x");
  try {
    Date("sop_start_date01", date, 5);
    ADD_FAILURE() << "no error";
  } catch (const com::Error& e) {
    EXPECT_LT(e.Description().size(), 200u);
    EXPECT_NE(e.Description().find("range sop_start_date01, row 5 holds \"999"), std::string::npos) << e.Description();
  }
  // The range has ten rows, so 11 is the first one past its end. Row 0 below is refused as well,
  // since rows start at 1.
  EXPECT_COM_ERROR(Number("sop_price01", number, 11), com::vbErr::SubscriptOutOfRange,
                   "Row 11 is outside range sop_price01 ($B$2:$B$11, rows 1 to 10)");
  EXPECT_COM_ERROR(Number("sop_price01", number, 0), com::vbErr::SubscriptOutOfRange,
                   "Row 0 is outside range sop_price01 ($B$2:$B$11, rows 1 to 10)");
}

// Every kind of cell read as a text, a number and a date, going down the columns as a list's
// rows do, and again after rows were added between the cells read: what each read gives, or
// the error naming range and row, does not depend on what was read before.
TEST_P(RangeReadTest, EveryKindOfCellReadsAsTheReadWantsIt) {
  list->PlaceRange("product", "C2:C17");
  list->PlaceRange("sop_price01", "D2:D17");
  list->PlaceRange("sop_start_date01", "E2:E17");
  const com::Date day = com::Date::FromYmd(2024, 3, 1);
  // Matched by position with the expected results below: values[3], the date, belongs to
  // expected[3]. A new kind of cell needs an entry in both arrays, and the row counts further down
  // must grow with them.
  const com::Variant values[] = {"P1", 42.0, true, day, com::ErrorValue{2042}, "", 45000.0, " 7 "};
  struct Expected {
    std::string text;  // "!" + the error's text when the read fails
    std::string number;
    std::string date;  // yyyy-mm-dd
  };
  // A number read as a date counts days from 1899-12-30: 42 gives 1900-02-10 and 45000 gives
  // 2023-03-15. The other way round, 2024-03-01 reads as the number 45352. The text " 7 " passes
  // as a number but not as a date.
  const Expected expected[] = {
      {"P1", "!holds \"P1\", not a number", "!holds \"P1\", not a date"},
      {"42", "42", "1900-02-10"},
      {"True", "!holds \"True\", not a number", "!holds \"True\", not a date"},
      {com::Variant(day).ToString(), "45352", "2024-03-01"},  // a date as text in the short date form
      {"!holds the error value 2042", "!holds \"Error 2042\", not a number", "!holds \"Error 2042\", not a date"},
      {"", "", ""},
      {"45000", "45000", "2023-03-15"},
      {" 7 ", "7", "!holds \" 7 \", not a date"},
  };
  // Turns a read into one comparable string. A failed read becomes "!" and the message from
  // "holds" on, after checking that it starts with the usual prefix and names the row. The range
  // name in between is not compared.
  const auto read = [&](auto&& get, int32_t row) -> std::string {
    try {
      return get(row);
    } catch (const com::Error& e) {
      const std::string prefix = "Type mismatch: range ";
      const size_t at = e.Description().find(" holds");
      EXPECT_EQ(e.Description().rfind(prefix, 0), 0u) << e.Description();
      EXPECT_NE(e.Description().find(", row " + std::to_string(row) + " "), std::string::npos) << e.Description();
      return "!" + e.Description().substr(at + 1);
    }
  };
  // a read that finds no value leaves the empty value, shown as ""
  const auto text = [&](int32_t row) {
    std::string value = "left over";
    const bool found = Text("product", value, row);
    // Gives the value if one was found or the output was emptied. Otherwise the text left over
    // from before shows up as a mismatch.
    return found || value.empty() ? value : "not emptied";
  };
  const auto number = [&](int32_t row) -> std::string {
    double value = -1;
    if (Number("sop_price01", value, row)) return com::Variant(value).ToString();
    return value == 0 ? "" : "not emptied";
  };
  const auto date = [&](int32_t row) -> std::string {
    // Starts at day 1 rather than the zero date, so that a read that does not reset it is noticed.
    com::Date value = com::Date(1);
    if (Date("sop_start_date01", value, row)) return value.ToIso();
    return value.IsZero() ? "" : "not emptied";
  };
  // the values stand in every other row, so that rows can come between them later
  const auto checkAll = [&](const char* when) {
    for (int32_t row = 1; row <= 16; ++row) {
      SCOPED_TRACE(std::string(when) + ", row " + std::to_string(row));
      // Odd rows hold the values: row 1 is expected[0], row 3 is expected[1], and row 15 is
      // expected[7]. Even rows are empty and expect an empty result from all three reads.
      const Expected& e = row % 2 == 1 ? expected[row / 2] : Expected{};
      EXPECT_EQ(read(text, row), e.text);
      EXPECT_EQ(read(number, row), e.number);
      EXPECT_EQ(read(date, row), e.date);
    }
  };
  for (int32_t i = 0; i < 8; ++i) {
    // The ranges start in sheet row 2, so value i goes to sheet row 2 * i + 2, which is row 2 * i
    // + 1 of the range. For i = 7 that is sheet row 16, range row 15.
    for (const char* column : {"C", "D", "E"}) Put(column + std::to_string(2 * i + 2), values[i]);
  }
  checkAll("as written");
  // rows between, and cells before the list's in every row, move the cells within the sheet
  for (int32_t row = 1; row <= 18; ++row) Put("A" + std::to_string(row), "before");
  checkAll("with rows and cells added");
}

TEST_F(RangeListTest, WritesReachTheCellOfTheRowAndSkipMissingRanges) {
  list->ListSetting3(true);
  list->PlaceRange("product", "A2:A11");
  list->PlaceRange("sop_price01", "B2:B11");
  list->PlaceRange("sop_start_date01", "C2:C11");
  // Row 3 of A2:A11 is sheet row 2 + 3 - 1 = 4, hence A4 below. In the same way row 10 of the
  // price column is B11.
  list->SetText("product", "P7", 3);
  list->SetNumber("sop_price01", 1.25, 10);
  list->SetDate("sop_start_date01", com::Date::FromYmd(2025, 1, 31), 1);
  EXPECT_EQ(At("A4"), com::Variant("P7"));
  EXPECT_EQ(At("B11"), com::Variant(1.25));
  EXPECT_EQ(At("C2"), com::Variant(com::Date::FromYmd(2025, 1, 31)));
  // Checks the text shown in the cell, besides the date value stored in it.
  EXPECT_EQ(sheet->Range("C2")->Text(), com::Variant("2025-01-31"));

  // the zero date and the empty text empty the cell
  list->SetDate("sop_start_date01", com::Date(), 1);
  list->SetText("product", "", 3);
  EXPECT_TRUE(At("C2").IsEmpty());
  EXPECT_TRUE(At("A4").IsEmpty());

  list->SetText("sop_price_list01", "S01", 1);  // not placed: nothing happens
  EXPECT_TRUE(At("D1").IsEmpty());
  // Only a missing range is passed over in silence. A placed range still checks the row, and
  // product has ten.
  EXPECT_THROW(list->SetText("product", "x", 11), com::Error);
}

TEST_F(RangeListTest, FindsTheRangeAndRowOfACell) {
  list->PlaceRange("product", "A2:A11");
  list->PlaceRange("sop_price_list01", "D1");
  int32_t row = 0;
  // The second argument is an output: it receives the row within the range found, here 6 - 2 + 1 =
  // 5 for A6.
  auto definition = list->DefinitionAtCell(*sheet->Range("A6"), row);
  ASSERT_TRUE(definition.has_value());
  EXPECT_EQ(definition->RangeName(), "product");
  EXPECT_EQ(definition->GenericName(), "product") << "registered without one, typed by its name";
  EXPECT_EQ(row, 5);
  definition = list->DefinitionAtCell(*sheet->Range("D1"), row);
  ASSERT_TRUE(definition.has_value());
  EXPECT_EQ(definition->RangeName(), "sop_price_list01");
  EXPECT_EQ(row, 1);

  list->PlaceRange("sop_start_date01", "C2:C11");
  definition = list->DefinitionAtCell(*sheet->Range("C2"), row);
  ASSERT_TRUE(definition.has_value());
  EXPECT_EQ(definition->GenericName(), "gen_date");

  // B6 lies in no placed range, since sop_price01 has no place in this test. The result is then
  // empty and the row negative, so callers must not use the row unchecked.
  EXPECT_FALSE(list->DefinitionAtCell(*sheet->Range("B6"), row).has_value());
  EXPECT_LT(row, 0);
  EXPECT_EQ(list->CellRow(*sheet->Range("A11"), "product"), 10);
  EXPECT_LT(list->CellRow(*sheet->Range("A12"), "product"), 0);
  // A range that is not placed gives a negative row too, not an error.
  EXPECT_LT(list->CellRow(*sheet->Range("A5"), "sop_price01"), 0);
  auto other = book->Worksheets()->Add("Other");
  // A6 has the right address but is on another sheet, so it is not in the range.
  EXPECT_LT(list->CellRow(*other->Range("A6"), "product"), 0);
}

TEST_F(RangeListTest, ClearingEmptiesTheCatalogueRangesOnly) {
  list->PlaceRange("product", "A2:A4");
  list->PlaceRange("sop_price_list01", "D1");
  list->PlaceRange("sop_price01", "B2:B4");
  // A1, A5 and C3 lie next to the ranges or between them, to show that clearing stops at the range
  // borders.
  const auto fill = [&] {
    for (const char* address : {"A2", "A3", "A4", "B2", "B3", "B4", "D1", "A1", "C3", "A5"}) Put(address, "x");
  };
  fill();
  // PrepareClear chooses which ranges the next ClearData empties: with true the single cell D1 is
  // among them, with false only the columns are.
  list->PrepareClear(true);
  list->ClearData(false, 0, 0);
  for (const char* address : {"A2", "A3", "A4", "B2", "B3", "B4", "D1"}) EXPECT_TRUE(At(address).IsEmpty()) << address;
  for (const char* address : {"A1", "C3", "A5"}) EXPECT_EQ(At(address), com::Variant("x")) << address;

  // only the columns, and only some rows
  fill();
  list->PrepareClear(false);
  // Rows 2 to 3 of the ranges are sheet rows 3 and 4, both ends included. A2, the first row,
  // therefore keeps its x, while A3 and B4 are emptied.
  list->ClearData(true, 2, 3);
  EXPECT_EQ(At("D1"), com::Variant("x"));
  EXPECT_EQ(At("A2"), com::Variant("x"));
  EXPECT_TRUE(At("A3").IsEmpty());
  EXPECT_TRUE(At("B4").IsEmpty());
  // A first row after the last one is refused with an error rather than taken as nothing to clear.
  EXPECT_THROW(list->ClearData(false, 3, 2), com::Error);
}

TEST_F(RangeListTest, PlacingChecksNameAddressAndShape) {
  struct Case {
    const char* name;
    const char* address;
    const char* message;
  } cases[] = {
      {"sop_price99", "B2:B4", "There is no range named sop_price99 to place"},
      {"product", "B2:", "\"B2:\" is not a cell address (place product)"},
      {"product", "B0", "\"B0\" is not a cell address (place product)"},
      {"product", "B2:C4", "Range product is a column: $B$2:$C$4 must be one column wide"},
      {"sop_price_list01", "D1:D2", "Range sop_price_list01 is a single cell: $D$1:$D$2 is more than one cell"},
      {"product", "Other!B2:B4", "Range product must be placed on sheet Prices, not on Other"},
  };
  for (const auto& c : cases) {
    EXPECT_COM_ERROR(list->PlaceRange(c.name, c.address), com::vbObjectError, c.message);
  }
  // The refused placements of product must not have left a name behind.
  EXPECT_FALSE(list->RangeExists("product"));

  // A quoted sheet name and lower-case letters are accepted as long as the sheet is the list's
  // own.
  list->PlaceRange("product", "'Prices'!b2:b4");
  list->PlaceRange("product", "C2:C9");  // placing again moves it
  EXPECT_EQ(list->PlacedAddress("product"), "$C$2:$C$9");
  EXPECT_TRUE(list->RemoveRange("product"));
  // Removing a range that is not there answers false instead of failing.
  EXPECT_FALSE(list->RemoveRange("product"));
  EXPECT_FALSE(list->RangeExists("product"));
  // No names at all are left, so moving the range replaced its first name and did not add a second
  // one.
  EXPECT_EQ(sheet->Names()->Count(), 0);
}

TEST_F(RangeListTest, WorkbookScopeWhenTheFirstSettingIsOff) {
  list->ListSetting1(false);
  list->PlaceRange("product", "A2:A5");
  // The name must be on the workbook alone. A copy on the sheet would come first when the name is
  // looked up and hide later changes to the workbook's.
  EXPECT_EQ(sheet->Names()->Count(), 0);
  EXPECT_NE(book->Names()->Find("product"), nullptr);
  EXPECT_TRUE(list->RangeExists("product"));
  EXPECT_TRUE(list->RemoveRange("product"));
  EXPECT_EQ(book->Names()->Count(), 0);
}

TEST_F(RangeListTest, NothingWorksWithoutASheet) {
  // Has neither worksheet nor definitions, as the fixture's setup only prepares its own list.
  RangeList bare;
  EXPECT_COM_ERROR(bare.ApplyDefinitions(), com::vbErr::ObjectNotSet, "The range list has no worksheet");
  EXPECT_COM_ERROR(bare.RangeExists("product"), com::vbErr::ObjectNotSet, "The range list has no worksheet");
  std::string text = "left over";
  EXPECT_COM_ERROR(bare.Column("product")->GetText(text, 1), com::vbErr::ObjectNotSet,
                   "The range list has no worksheet");
  // Shows that the column could be taken without a sheet and that the failure came from GetText,
  // which had already emptied its output. Had Column failed, the old text would still be here.
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace rangekit
