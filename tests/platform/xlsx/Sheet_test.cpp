#include "platform/xlsx/Sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/xlsx/SharedStrings.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/platform/xlsx/TextDiff.h"

namespace {

using testsupport::SameText;

std::vector<uint32_t> Identity(size_t n) {
  std::vector<uint32_t> map(n);
  std::iota(map.begin(), map.end(), 0u);
  return map;
}

// The exact part a new sheet writes for every kind of value, the dimension following the cells.
TEST(SheetTest, WritesTheExactPartOfANewSheet) {
  xlsx::Sheet sheet = xlsx::Sheet::New("Prices");
  sheet.SetNumber(1, 1, 0.1 + 0.2);
  sheet.SetString(1, 2, 1);
  sheet.SetBoolean(1, 3, true);
  sheet.SetError(2, 1, 2042);
  sheet.SetFormula(2, 2, "A1&\"<x>\"");
  sheet.SetNumber(3, 28, std::nan(""));
  sheet.SetStyle(4, 1, 3);
  sheet.selected = true;
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<dimension ref=\"A1:AB4\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
      "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>"
      "<row r=\"1\"><c r=\"A1\"><v>0.30000000000000004</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
      "<c r=\"C1\" t=\"b\"><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"e\"><v>#N/A</v></c><c r=\"B2\"><f>A1&amp;\"&lt;x&gt;\"</f></c></row>"
      "<row r=\"3\"><c r=\"AB3\" t=\"e\"><v>#NUM!</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" s=\"3\"/></row></sheetData>"
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "</worksheet>";
  EXPECT_TRUE(SameText(expected, sheet.Save({1, 0})));

  // Composed a row at a time, as a save compresses it, the part is the same.
  const std::vector<uint32_t> map = {1, 0};
  xlsx::Sheet::PartComposer composer(sheet, map);
  std::string pieces;
  int count = 0;
  for (std::string piece; composer.Next(piece, 1); piece.clear()) {
    pieces += piece;
    ++count;
  }
  EXPECT_TRUE(SameText(expected, pieces));
  EXPECT_EQ(count, 6) << "the start, each of the four rows, the end";
  std::string none;
  EXPECT_FALSE(composer.Next(none, 1));
  EXPECT_EQ(none, "");
}

// A part read and written again keeps everything around the cells as it was, and the cells'
// row attributes but for the spans; cached values of formulas are written back.
TEST(SheetTest, WritesBackWhatItReadAroundTheCells) {
  const std::string before =
      "<sheetPr><tabColor rgb=\"FF00FF00\"/></sheetPr><dimension ref=\"A1:B2\"/>"
      "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" state=\"frozen\"/></sheetView></sheetViews>"
      "<cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></cols>";
  const std::string after = "<mergeCells count=\"1\"><mergeCell ref=\"A3:B3\"/></mergeCells>";
  const std::string part = testsupport::SheetXml(
      "<row r=\"1\" spans=\"1:2\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"str\"><f>UPPER(A1)</f><v>ONE</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">B2*2</f><v>4</v></c></row>",
      before, after);
  xlsx::SharedStrings strings;
  strings.Load("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>one</t></si></sst>",
               "p");
  xlsx::Sheet sheet;
  sheet.Load(part, "p", strings);
  EXPECT_FALSE(sheet.Changed());
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
      before +
      "<sheetData><row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"str\"><f>UPPER(A1)</f><v>ONE</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">B2*2</f><v>4</v></c></row>"
      "</sheetData>" +
      after + "</worksheet>";
  EXPECT_TRUE(SameText(expected, sheet.Save(Identity(strings.Count()))));
  sheet.SetNumber(1, 2, 5);
  EXPECT_TRUE(sheet.Changed());
}

}  // namespace

namespace {

// Cells are found where rows and cells run without gaps and where they do not, and nothing is
// found in a gap, before the first or after the last.
TEST(SheetTest, FindsACellWithAndWithoutGapsAroundIt) {
  xlsx::Sheet sheet = xlsx::Sheet::New("Prices");
  for (int32_t r : {2, 3, 4, 7, 9}) {
    for (int32_t c : {1, 2, 3, 6, 10}) sheet.SetNumber(r, c, r * 100 + c);
  }
  for (int32_t r = 0; r <= 11; ++r) {
    const bool rowThere = r == 2 || r == 3 || r == 4 || r == 7 || r == 9;
    for (int32_t c = 0; c <= 12; ++c) {
      const bool there = rowThere && (c == 1 || c == 2 || c == 3 || c == 6 || c == 10);
      const xlsx::Cell* cell = sheet.Find(r, c);
      ASSERT_EQ(cell != nullptr, there) << "row " << r << ", column " << c;
      if (there) EXPECT_EQ(cell->column, c);
      if (there) EXPECT_EQ(cell->number, r * 100 + c) << "row " << r << ", column " << c;
    }
  }
}

// A place is only where a search starts: walking down each column or along each row with one
// place, or starting from places that belong to another row, another sheet or nowhere, finds
// what a search without one finds, also after a row was added in front of the place.
TEST(SheetTest, FindsTheSameCellFromAnyPlace) {
  xlsx::Sheet sheet = xlsx::Sheet::New("Prices");
  for (int32_t r : {2, 3, 4, 7, 9}) {
    for (int32_t c : {1, 2, 3, 6, 10}) sheet.SetNumber(r, c, r * 100 + c);
  }
  sheet.SetNumber(4, 8, 408);  // one row wider than the others
  const auto check = [&](int32_t r, int32_t c, xlsx::CellPlace& place) {
    const xlsx::Cell* expected = sheet.Find(r, c);
    const xlsx::Cell* found = sheet.Find(r, c, place);
    ASSERT_EQ(found, expected) << "row " << r << ", column " << c << " from " << place.row << "/" << place.cell;
  };
  for (int32_t c = 0; c <= 12; ++c) {
    xlsx::CellPlace down;
    for (int32_t r = 0; r <= 11; ++r) check(r, c, down);
  }
  for (int32_t r = 0; r <= 11; ++r) {
    xlsx::CellPlace along;
    for (int32_t c = 12; c >= 0; --c) check(r, c, along);
  }
  for (const xlsx::CellPlace start : {xlsx::CellPlace{4, 9}, xlsx::CellPlace{1, 5}, xlsx::CellPlace{99, 99}}) {
    for (int32_t r = 0; r <= 11; ++r) {
      for (int32_t c = 0; c <= 12; ++c) {
        xlsx::CellPlace place = start;
        check(r, c, place);
      }
    }
  }
  xlsx::CellPlace kept;
  check(7, 6, kept);
  sheet.SetNumber(5, 6, 506);  // a row before the place's
  sheet.SetNumber(7, 4, 704);  // a cell before the place's in its row
  for (int32_t c : {4, 6, 10}) check(7, c, kept);
  check(5, 6, kept);
}

}  // namespace
