/*
 * Exercises opening, changing and saving workbooks through real files in a temporary folder. A
 * typical test builds a package from MinimalParts or fills a Document from Create, saves it, then
 * opens it again or reads single zip entries to see what was written. Text cells carry an index
 * into the pool behind Strings(), so their texts are looked up there, while error cells keep their
 * code in the same index field. Later tests feed damaged or oversized packages and expect a
 * com::Error with a given number and message, and check what a failed save leaves behind.
 */
#include "platform/xlsx/Document.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/ZipArchive.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/platform/xlsx/TextDiff.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using testsupport::MinimalParts;
using testsupport::Parts;
using testsupport::ReadPackage;
using testsupport::WriteBytes;
using testsupport::WritePackage;
using xlsx::CellKind;
using xlsx::Document;

// GoogleTest builds a new fixture object for each test, so each has its own TempDir and the tests
// can reuse file names without meeting one another's files.
class DocumentTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::filesystem::path Path(const std::string& name) const { return dir.Path() / name; }
};

TEST_F(DocumentTest, ReadsEveryKindOfCellValue) {
  const std::filesystem::path file = Path("values.xlsx");
  // Shared strings are numbered from 0, so the value 1 in B1 means the second entry of the pool
  // given below, the one made of two formatted runs.
  WritePackage(
      file,
      MinimalParts("<row r=\"1\"><c r=\"A1\"><v>12.5</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                   "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
                   "<c r=\"E1\" t=\"inlineStr\"><is><t>in&amp;line</t></is></c>"
                   "<c r=\"F1\"><f>A1*2</f><v>25</v></c><c r=\"G1\" t=\"str\"><f>B1&amp;\"!\"</f><v>two!</v></c></row>"
                   "<row r=\"3\" ht=\"30\" customHeight=\"1\"><c><v>7</v></c><c><v>8</v></c></row>",
                   "<si><t>one</t></si><si><r><rPr><b/></rPr><t>tw</t></r><r><t>o</t></r></si>"));
  auto doc = Document::Open(file);
  const xlsx::Sheet& sheet = *doc->Sheets()[0];
  EXPECT_EQ(sheet.name, "Data");
  EXPECT_EQ(sheet.Find(1, 1)->number, 12.5);
  EXPECT_EQ(doc->Strings().Text(sheet.Find(1, 2)->index), "two") << "runs of a formatted text joined";
  EXPECT_EQ(sheet.Find(1, 3)->kind, CellKind::Boolean);
  // An error cell keeps its code in index: the text #N/A becomes 2042.
  EXPECT_EQ(sheet.Find(1, 4)->index, 2042u);
  // An inline text is read into the same pool as the shared ones, with its entity decoded, so
  // callers need not know which form the file used.
  EXPECT_EQ(doc->Strings().Text(sheet.Find(1, 5)->index), "in&line");
  // The cell only leads to its formula; the text and the last calculated result are kept in the
  // Formula that FormulaOf returns for it.
  const xlsx::Formula& f = sheet.FormulaOf(*sheet.Find(1, 6));
  EXPECT_EQ(f.text, "A1*2");
  EXPECT_EQ(f.cachedNumber, 25);
  EXPECT_EQ(sheet.FormulaOf(*sheet.Find(1, 7)).cachedText, "two!");
  // The cells of row 3 carry no address, so they are placed from column A onwards: 7 lands in A3
  // and 8 in B3.
  EXPECT_EQ(sheet.Find(3, 1)->number, 7) << "cells without r follow one another";
  EXPECT_EQ(sheet.Find(3, 2)->number, 8);
  // Row 2 does not occur in the file, and looking into it gives null instead of an empty cell.
  EXPECT_EQ(sheet.Find(2, 1), nullptr);
}

TEST_F(DocumentTest, SavedWorkbookReadsBackTheSame) {
  auto doc = Document::Create();
  xlsx::Sheet& sheet = *doc->Sheets()[0];
  // The sum is 0.30000000000000004 as a double, not 0.3. Writing only 15 digits would read back as
  // another number, which the exact comparison below would show.
  sheet.SetNumber(1, 1, 0.1 + 0.2);
  sheet.SetString(2, 1, doc->Strings().Intern("  spaced <&> \"text\"  "));
  // XML 1.0 cannot hold the bell character, so it has to travel as an _xHHHH_ escape. The literal
  // _x0041_ looks like such an escape and would come back as the letter A unless the writer
  // escapes it too.
  sheet.SetString(2, 3, doc->Strings().Intern(std::string("bell\x07") + "_x0041_"));
  sheet.SetBoolean(3, 1, false);
  sheet.SetError(4, 1, 2007);
  sheet.SetFormula(5, 1, "SUM(A1:A4)");
  // The style is set before the number, so the check after reading back also shows that SetNumber
  // leaves a cell's style alone.
  sheet.SetStyle(6, 2, static_cast<uint16_t>(doc->StyleSheet().WithFormat(0, "yyyy-mm-dd")));
  sheet.SetNumber(6, 2, 45306);
  // The last row and last column of the sheet, to cover the far corner of the address range.
  doc->AddSheet("Price List").SetNumber(1048576, 16384, -1);
  // The second field is the index of the sheet a name belongs to, counted from 0; -1 makes it a
  // name of the whole book.
  doc->Names().push_back({"product", 0, "Data!$A$2:$A$101", false, ""});
  doc->Names().push_back({"list", -1, "'Price List'!$B$2", true, ""});
  doc->Properties().push_back({"PriceListBrowse", xlsx::CustomProperty::Type::Boolean, true, 0, "", ""});
  // A date property is held as a day number. The half is noon, so a writer that kept only the date
  // would lose it.
  doc->Properties().push_back({"Since", xlsx::CustomProperty::Type::Date, false, 45306.5, "", ""});
  // The empty first line, the leading spaces and the markup characters are the details of a code
  // line that careless XML handling would drop or garble.
  doc->Code().components.push_back(
      {"ThisWorkbook", 100, {"", "Private Sub Workbook_Open()", "  x = \"<&>\"", "End Sub"}});
  const std::filesystem::path file = Path("round.xlsx");
  doc->Save(file);

  auto back = Document::Open(file);
  // The sizes are asserted before the lists are indexed, since a missing element would otherwise
  // be read out of bounds.
  ASSERT_EQ(back->Sheets().size(), 2u);
  const xlsx::Sheet& data = *back->Sheets()[0];
  EXPECT_EQ(data.Find(1, 1)->number, 0.1 + 0.2) << "numbers keep every bit";
  EXPECT_EQ(back->Strings().Text(data.Find(2, 1)->index), "  spaced <&> \"text\"  ");
  EXPECT_EQ(back->Strings().Text(data.Find(2, 3)->index), std::string("bell\x07") + "_x0041_");
  EXPECT_EQ(data.Find(3, 1)->kind, CellKind::Boolean);
  EXPECT_EQ(data.Find(4, 1)->index, 2007u);
  EXPECT_EQ(data.FormulaOf(*data.Find(5, 1)).text, "SUM(A1:A4)");
  EXPECT_TRUE(back->StyleSheet().IsDateStyle(data.Find(6, 2)->style));
  EXPECT_EQ(back->StyleSheet().FormatCode(data.Find(6, 2)->style), "yyyy-mm-dd");
  EXPECT_EQ(back->Sheets()[1]->name, "Price List");
  EXPECT_EQ(back->Sheets()[1]->Find(1048576, 16384)->number, -1);
  ASSERT_EQ(back->Names().size(), 2u);
  EXPECT_EQ(back->Names()[0].localSheet, 0);
  EXPECT_EQ(back->Names()[1].formula, "'Price List'!$B$2");
  EXPECT_TRUE(back->Names()[1].hidden);
  ASSERT_EQ(back->Properties().size(), 2u);
  EXPECT_EQ(back->Properties()[0].type, xlsx::CustomProperty::Type::Boolean);
  EXPECT_TRUE(back->Properties()[0].boolean);
  EXPECT_EQ(back->Properties()[1].number, 45306.5);
  ASSERT_EQ(back->Code().components.size(), 1u);
  EXPECT_EQ(back->Code().components[0].lines,
            (std::vector<std::string>{"", "Private Sub Workbook_Open()", "  x = \"<&>\"", "End Sub"}));
}

TEST_F(DocumentTest, PartsWeDoNotModelTravelByteForByte) {
  Parts parts = MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // The run of spaces and the single quotes would not survive parsing and writing anew, so an
  // equal text means that the part was carried as bytes.
  const std::string chart =
      "<?xml version=\"1.0\"?>\n<c:chartSpace xmlns:c=\"x\">  <keep   spacing='1'/></c:chartSpace>";
  // The length is given because the data holds zero bytes, at which a plain C string would end: 10
  // bytes up to and including the zeros, then 6 of text.
  const std::string image(std::string("\x89PNG\r\n\x1a\n\0\0binary", 16));
  parts["xl/charts/chart1.xml"] = chart;
  parts["xl/media/image1.png"] = image;
  // The second argument of SheetXml stands before the cell data and the third after it, so both
  // sides of the rewritten cells are covered.
  parts["xl/worksheets/sheet1.xml"] =
      testsupport::SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                            "<dimension ref=\"A1\"/><cols><col min=\"1\" max=\"1\" width=\"30\"/></cols>",
                            "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells><drawing r:id=\"rId9\"/>");
  const std::filesystem::path file = Path("unmodelled.xlsx");
  WritePackage(file, parts);
  auto doc = Document::Open(file);
  // Changing a cell forces the sheet part to be composed again. Everything around the cells must
  // then be taken over from the old part, which an untouched sheet would not show.
  doc->Sheets()[0]->SetNumber(5, 5, 2);
  doc->Save(file);

  auto back = Document::Open(file);
  EXPECT_EQ(back->RawPart("xl/charts/chart1.xml"), chart);
  EXPECT_EQ(back->RawPart("xl/media/image1.png"), image);
  xlsx::ZipArchive zip(file, {});
  const std::string sheetXml = zip.Read(static_cast<size_t>(zip.Find("xl/worksheets/sheet1.xml")));
  EXPECT_NE(sheetXml.find("<cols><col min=\"1\" max=\"1\" width=\"30\"/></cols>"), std::string::npos) << sheetXml;
  EXPECT_NE(sheetXml.find("<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells><drawing r:id=\"rId9\"/>"),
            std::string::npos);
  // The new cell in row 5, column 5 widens the used range from A1 to A1:E5, so this one element
  // has to be written anew while its neighbours stay.
  EXPECT_NE(sheetXml.find("<dimension ref=\"A1:E5\"/>"), std::string::npos) << "the dimension follows the cells";
}

// Raw deflate of `text` at `level`, as a zip entry holds it.
std::string Deflate(const std::string& text, int level) {
  z_stream z{};
  // Negative window bits ask zlib for a raw stream without its own header and checksum, which is
  // the form a zip entry holds.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound depends on the settings just given, so it is asked for after the initialisation.
  // With room for the worst case, a single deflate call with Z_FINISH can end the stream.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused rest of the buffer; the zeros left there would make every comparison of
  // compressed bytes fail.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A part that did not change is written back as the file compressed it, from the bytes read
// when the book was opened (the file may be gone or changed by then), with the checksum a
// reader verifies.
TEST_F(DocumentTest, AnUnchangedPartIsCopiedAsTheFileCompressedIt) {
  std::string rows;
  // Enough repetitive rows for the compression levels to produce different streams, which the
  // assertion on the fixture confirms. The last row holds 300 * 7 = 2100, so B300 reads 2100.25.
  for (int r = 1; r <= 300; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>0</v></c><c r=\"B" +
            std::to_string(r) + "\"><v>" + std::to_string(r * 7) + ".25</v></c></row>";
  }
  const Parts parts = MinimalParts(rows, "<si><t>one</t></si>");
  // Compressed at zlib's fastest level, which no save of ours uses.
  std::map<std::string, std::string> fast;
  xlsx::ZipWriter writer("fixture");
  for (const auto& [name, text] : parts) {
    fast[name] = Deflate(text, 1);
    // The entry is stored as handed over, so the writer has to be told the size and the CRC-32 of
    // the text before compression; a reader checks both after inflating.
    writer.AddDeflated(
        name, fast[name], text.size(),
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
  }
  const std::string sheetPart = "xl/worksheets/sheet1.xml";
  ASSERT_NE(fast[sheetPart], Deflate(parts.at(sheetPart), 6)) << "the fixture tells a copy from a new compression";
  const std::filesystem::path file = Path("fast.xlsx");
  WriteBytes(file, writer.Finish());

  auto doc = Document::Open(file);
  // From here on the path holds other bytes, so a save that went back to the source for a part
  // would fail or copy nonsense.
  WriteBytes(file, "no longer a workbook");
  // A new custom property gives the save something to write while leaving the sheet, the strings
  // and the workbook part unchanged.
  doc->Properties().push_back({"Owner", xlsx::CustomProperty::Type::Text, false, 0, "Purchasing", ""});
  doc->Save(file);

  xlsx::ZipArchive zip(file, {});
  for (const std::string& name : {sheetPart, std::string("xl/sharedStrings.xml"), std::string("xl/workbook.xml")}) {
    SCOPED_TRACE(name);
    const int64_t index = zip.Find(name);
    ASSERT_GE(index, 0);
    EXPECT_EQ(zip.Read(static_cast<size_t>(index)), parts.at(name));
    // Equal text alone would also result from compressing again; only the equal compressed bytes
    // prove the copy.
    EXPECT_EQ(zip.ReadDeflated(static_cast<size_t>(index)), fast[name]);
  }
  EXPECT_GE(zip.Find("docProps/custom.xml"), 0);
  auto back = Document::Open(file);
  EXPECT_EQ(back->Sheets()[0]->Find(300, 2)->number, 2100.25);
  EXPECT_EQ(back->Properties().at(0).text, "Purchasing");
}

// A sheet's part is composed while it is compressed, in pieces: one far larger than a piece
// reads back cell for cell, and the book keeps the part as written, so that a save with the
// sheet unchanged writes the same bytes again.
TEST_F(DocumentTest, ALargeSheetIsWrittenInPiecesAndKeptAsWritten) {
  auto doc = Document::Create();
  xlsx::Sheet& sheet = *doc->Sheets()[0];
  // Interned once and used by 8000 cells, so the pool stays at one entry while the sheet part
  // grows.
  const uint32_t text = doc->Strings().Intern("a text <&> of the sheet");
  for (int32_t r = 1; r <= 4000; ++r) {
    for (int32_t c = 1; c <= 6; ++c) {
      // Columns 3 and 6 get the text and the other four a number, which mixes both kinds of cell
      // across the borders between pieces.
      if (c % 3 == 0) {
        sheet.SetString(r, c, text);
      } else {
        sheet.SetNumber(r, c, r * 10.5 + c);
      }
    }
  }
  const std::filesystem::path file = Path("large.xlsx");
  doc->Save(file);
  const std::filesystem::path first = Path("first.xlsx");
  // The next save overwrites the file, so the first result is set aside for the comparison at the
  // end.
  std::filesystem::copy_file(file, first);
  xlsx::ZipArchive was(first, {});
  const int64_t sheetPart = was.Find("xl/worksheets/sheet1.xml");
  ASSERT_GE(sheetPart, 0);
  // Guards the fixture: the part before compression must exceed 262144 bytes, or the sheet might
  // be too small to be written in several pieces.
  EXPECT_GT(was.Entries()[static_cast<size_t>(sheetPart)].size, 4u * 64 * 1024);

  auto back = Document::Open(file);
  const xlsx::Sheet& read = *back->Sheets()[0];
  // 4000 rows of 6 cells. A piece that was lost or written twice would show in this count or in
  // the spot checks after it.
  EXPECT_EQ(read.CellCount(), 24000u);
  EXPECT_EQ(read.Find(4000, 5)->number, 4000 * 10.5 + 5);
  EXPECT_EQ(back->Strings().Text(read.Find(2718, 6)->index), "a text <&> of the sheet");

  // The same document saves again, with a change that does not touch the sheet, so the part it
  // kept from its first save is what has to be written.
  doc->Properties().push_back({"Owner", xlsx::CustomProperty::Type::Text, false, 0, "Purchasing", ""});
  doc->Save(file);
  xlsx::ZipArchive zip(file, {});
  const int64_t index = zip.Find("xl/worksheets/sheet1.xml");
  ASSERT_GE(index, 0);
  EXPECT_EQ(zip.ReadDeflated(static_cast<size_t>(index)), was.ReadDeflated(static_cast<size_t>(sheetPart)));
}

TEST_F(DocumentTest, OnlyTheActiveSheetIsWrittenAsTheSelectedTab) {
  Parts parts = MinimalParts("");
  // The file marks the first sheet as selected. This mark has to go when another sheet becomes
  // active, or two tabs would be selected as a group.
  parts["xl/worksheets/sheet1.xml"] =
      testsupport::SheetXml("",
                            "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection "
                            "activeCell=\"B2\"/></sheetView></sheetViews>");
  const std::filesystem::path file = Path("tabs.xlsx");
  WritePackage(file, parts);
  auto doc = Document::Open(file);
  doc->AddSheet("Second");
  // Sheets are counted from 0 here, as in the activeTab attribute checked at the end, so 1 is the
  // sheet just added.
  doc->ActiveSheet(1);
  doc->Save(file);
  xlsx::ZipArchive zip(file, {});
  const std::string first = zip.Read(static_cast<size_t>(zip.Find("xl/worksheets/sheet1.xml")));
  const std::string second = zip.Read(static_cast<size_t>(zip.Find("xl/worksheets/sheet2.xml")));
  // Only the tabSelected attribute is gone; the rest of the view, including the selected cell, is
  // as the file had it.
  EXPECT_NE(first.find("<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"B2\"/>"), std::string::npos)
      << first;
  EXPECT_NE(second.find("<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"), std::string::npos) << second;
  const std::string workbook = zip.Read(static_cast<size_t>(zip.Find("xl/workbook.xml")));
  EXPECT_NE(workbook.find("activeTab=\"1\""), std::string::npos) << workbook;
}

TEST_F(DocumentTest, SavedStringPoolHoldsOnlyTextsInUseAndKeepsFormattedRuns) {
  const std::filesystem::path file = Path("strings.xlsx");
  WritePackage(file,
               MinimalParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                            "<c r=\"C1\" t=\"s\"><v>1</v></c></row>",
                            "<si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></si>"
                            "<si><t>old</t></si>"));
  auto doc = Document::Open(file);
  // At this point pool entry 0, the formatted text, is used by A1, and entry 1, "old", by both B1
  // and C1.
  xlsx::Sheet& sheet = *doc->Sheets()[0];
  sheet.SetString(2, 1, doc->Strings().Intern("old"));
  // Intern finds the text already in the pool, so A2 gets the index that B1 has.
  EXPECT_EQ(sheet.Find(2, 1)->index, sheet.Find(1, 2)->index) << "an equal text is shared";
  // This and the next two calls take away the uses of "old" one by one: B1 gets another text, C1
  // and A2 become numbers. After the last one no cell refers to it.
  sheet.SetString(1, 2, doc->Strings().Intern("new"));
  sheet.SetNumber(1, 3, 1);
  sheet.SetNumber(2, 1, 2);
  doc->Save(file);
  xlsx::ZipArchive zip(file, {});
  const std::string sst = zip.Read(static_cast<size_t>(zip.Find("xl/sharedStrings.xml")));
  EXPECT_EQ(sst.find("<t>old</t>"), std::string::npos) << sst;
  // The first number counts the cells that refer to the pool, the second its entries. A1 and B1
  // are left, each with its own text, so both are 2.
  EXPECT_NE(sst.find("count=\"2\" uniqueCount=\"2\""), std::string::npos) << sst;
  EXPECT_NE(sst.find("<si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></si>"),
            std::string::npos)
      << "runs kept as written";
  auto back = Document::Open(file);
  EXPECT_EQ(back->Strings().Text(back->Sheets()[0]->Find(1, 1)->index), "bold plain");
  EXPECT_EQ(back->Strings().Text(back->Sheets()[0]->Find(1, 2)->index), "new");
}

TEST_F(DocumentTest, OverwritingAFormulaDropsTheStaleCalculationChain) {
  Parts parts = MinimalParts("<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c></row>");
  parts["xl/calcChain.xml"] =
      "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"A1\" "
      "i=\"1\"/></calcChain>";
  // The part needs a relationship from the workbook to count as its calculation chain; it is
  // inserted just before the closing tag.
  parts["xl/_rels/workbook.xml.rels"].insert(
      parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"),
      "<Relationship Id=\"rId7\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
      "Target=\"calcChain.xml\"/>");
  const std::filesystem::path file = Path("chain.xlsx");
  WritePackage(file, parts);
  auto doc = Document::Open(file);
  doc->Save(file);
  EXPECT_TRUE(Document::Open(file)->RawPart("xl/calcChain.xml")) << "kept while the formulas stand";
  // Setting a number removes the formula from A1. A chain that still listed the cell would send a
  // reader to a formula that is not there.
  doc->Sheets()[0]->SetNumber(1, 1, 5);
  doc->Save(file);
  auto back = Document::Open(file);
  EXPECT_FALSE(back->RawPart("xl/calcChain.xml"));
  xlsx::ZipArchive zip(file, {});
  // The relationship has to go together with the part, or it would point to nothing.
  EXPECT_EQ(zip.Read(static_cast<size_t>(zip.Find("xl/_rels/workbook.xml.rels"))).find("calcChain"), std::string::npos);
}

// A book as our own save writes it: strings, a date style, names on a sheet and on the book,
// custom properties and a code project.
std::unique_ptr<Document> DemoLikeBook() {
  auto doc = Document::Create();
  xlsx::Sheet& prices = *doc->Sheets()[0];
  // The formulas of the defined names added below spell out this sheet name, so the two have to
  // agree.
  prices.name = "Prices";
  prices.SetString(1, 1, doc->Strings().Intern("Product"));
  prices.SetString(1, 2, doc->Strings().Intern("Start"));
  prices.SetString(2, 1, doc->Strings().Intern("WIDGET & CO"));
  // The format comes first and the number second; the number is meant as a date only through this
  // style.
  prices.SetStyle(2, 2, static_cast<uint16_t>(doc->StyleSheet().WithFormat(0, "dd/mm/yyyy")));
  prices.SetNumber(2, 2, 42163);
  prices.SetFormula(3, 2, "B2+1");
  doc->AddSheet("Other").SetBoolean(1, 1, true);
  doc->Names().push_back({"product", 0, "Prices!$A$2:$A$11", false, ""});
  doc->Names().push_back({"rate", -1, "Other!$A$1", false, ""});
  doc->Properties().push_back({"PriceListBrowse", xlsx::CustomProperty::Type::Boolean, true, 0, "", ""});
  doc->Code().components.push_back({"ThisWorkbook", 100, {"Private Sub Workbook_Open()", "End Sub"}});
  return doc;
}

TEST_F(DocumentTest, AnUntouchedBookIsWrittenBackPartForPart) {
  const std::filesystem::path first = Path("first.xlsx");
  DemoLikeBook()->Save(first);
  const std::filesystem::path again = Path("again.xlsx");
  // Saved under a second name, so that the package before and the one after can be compared side
  // by side.
  Document::Open(first)->Save(again);
  const auto before = ReadPackage(first);
  EXPECT_TRUE(testsupport::SamePackage(before, ReadPackage(again)));
  // Makes sure that the comparison above covered a styles part at all: two packages that both
  // lacked it would be equal as well.
  bool hasStyles = false;
  for (const auto& [name, bytes] : before) hasStyles = hasStyles || name == "xl/styles.xml";
  EXPECT_TRUE(hasStyles);

  // Saved twice by one document, the package is the same both times.
  auto doc = Document::Open(first);
  doc->Save(again);
  // The second save starts from what the first left in the document's memory, so it would show any
  // part that saving itself alters.
  doc->Save(again);
  EXPECT_TRUE(testsupport::SamePackage(before, ReadPackage(again)));
}

// A change rewrites the parts it touches; the styles part stays as it was and keeps the date
// format the dates need.
TEST_F(DocumentTest, AChangedCellRewritesItsSheetAndKeepsTheStyles) {
  const std::filesystem::path file = Path("book.xlsx");
  DemoLikeBook()->Save(file);
  const auto before = ReadPackage(file);
  auto doc = Document::Open(file);
  // A number added to the second sheet needs no new text, style or name, so sheet2.xml is the one
  // part with a reason to change.
  doc->Sheets()[1]->SetNumber(2, 1, 7);
  doc->Save(file);
  const auto after = ReadPackage(file);
  // The loop pairs the two lists by position, which needs equal lengths; the names are compared
  // too, so the order of the parts must also hold.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    if (after[i].first == "xl/worksheets/sheet2.xml") {
      EXPECT_NE(after[i].second, before[i].second);
    } else {
      EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
    }
  }
  auto back = Document::Open(file);
  // The date sits on the sheet that was not touched. Its style index is only right as long as the
  // styles part keeps its order.
  const xlsx::Cell* date = back->Sheets()[0]->Find(2, 2);
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(back->StyleSheet().IsDateStyle(date->style));
  EXPECT_EQ(back->StyleSheet().FormatCode(date->style), "dd/mm/yyyy");
  EXPECT_EQ(back->Sheets()[1]->Find(2, 1)->number, 7);
}

// Each bad file is refused with an error that names the file and the part.
TEST_F(DocumentTest, RefusesBadFilesNamingFileAndPart) {
  const std::string goodSheet = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  struct Case {
    const char* what;
    // A function instead of finished parts: each package is built when its turn comes, from a
    // fresh MinimalParts, so the damage done for one case cannot leak into another.
    std::function<Parts()> parts;
    const char* part;
    const char* message;
  } cases[] = {
      {"doctype with an entity",
       [&] {
         Parts p = MinimalParts(goodSheet);
         // The added text declares the entity without using it, so the declaration alone has to be
         // enough for the refusal.
         p["xl/workbook.xml"] = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x \"lol\">]>" + p["xl/workbook.xml"];
         return p;
       },
       "xl/workbook.xml", "document type declaration"},
      {"doctype in a sheet",
       [&] {
         Parts p = MinimalParts(goodSheet);
         // This form names an outside file instead of declaring an entity. The expected message is
         // again about the declaration itself, not about a file that could not be read.
         p["xl/worksheets/sheet1.xml"] =
             "<!DOCTYPE worksheet SYSTEM \"file:///etc/passwd\">" + testsupport::SheetXml(goodSheet);
         return p;
       },
       "xl/worksheets/sheet1.xml", "document type declaration"},
      {"malformed XML",
       [&] {
         // The cell is never closed, so the end tag of the row meets an open c element.
         Parts p = MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
         return p;
       },
       "xl/worksheets/sheet1.xml", "does not match"},
      {"unknown entity",
       [&] { return MinimalParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&bomb;</t></is></c></row>"); },
       "xl/worksheets/sheet1.xml", "unknown entity"},
      {"cell beyond the last column", [&] { return MinimalParts("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"); },
       "xl/worksheets/sheet1.xml", "XFE1 lies outside the sheet"},
      {"row beyond the last row", [&] { return MinimalParts("<row r=\"1048577\"><c><v>1</v></c></row>"); },
       "xl/worksheets/sheet1.xml", "row 1048577 lies outside the sheet"},
      {"string index beyond the pool",
       [&] { return MinimalParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>"); },
       "xl/worksheets/sheet1.xml", "refers to shared string 3 of 1"},
      {"malformed number", [&] { return MinimalParts("<row r=\"1\"><c r=\"B1\"><v>1,5</v></c></row>"); },
       "xl/worksheets/sheet1.xml", "cell B1: a malformed number"},
      {"missing sheet part",
       [&] {
         Parts p = MinimalParts(goodSheet);
         // The workbook and its relationships still refer to the part, so the error has to name
         // something the package does not contain.
         p.erase("xl/worksheets/sheet1.xml");
         return p;
       },
       "xl/worksheets/sheet1.xml", "is missing"},
      {"missing workbook part",
       [&] {
         Parts p = MinimalParts(goodSheet);
         p.erase("xl/workbook.xml");
         return p;
       },
       "xl/workbook.xml", "missing"},
      {"no content types",
       [&] {
         Parts p = MinimalParts(goodSheet);
         p.erase("[Content_Types].xml");
         return p;
       },
       "[Content_Types].xml", "not a workbook"},
      {"a text document",
       [&] {
         Parts p = MinimalParts(goodSheet);
         std::string& ct = p["[Content_Types].xml"];
         // 28 is the length of the text searched for. The workbook part keeps its name and content
         // and only its declared type changes, so the type must decide.
         ct.replace(ct.find("spreadsheetml.sheet.main+xml"), 28, "wordprocessingml.document.main+xml");
         return p;
       },
       "xl/workbook.xml", "not a workbook"},
      {"invalid UTF-8 in a sheet",
       [&] { return MinimalParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row>"); },
       "xl/worksheets/sheet1.xml", "not valid UTF-8 (at byte"},
      {"invalid UTF-8 in the workbook",
       [&] {
         Parts p = MinimalParts(goodSheet);
         std::string& wb = p["xl/workbook.xml"];
         wb.replace(wb.find("Data"), 4, "D\xC0\xAFta");  // an overlong '/'
         return p;
       },
       "xl/workbook.xml", "not valid UTF-8"},
      {"invalid UTF-8 in the strings",
       [&] { return MinimalParts(goodSheet, "<si><t>\xED\xA0\x80</t></si>"); },  // a surrogate
       "xl/sharedStrings.xml", "not valid UTF-8"},
      {"a relationship id given twice",
       [&] {
         Parts p = MinimalParts(goodSheet);
         std::string& rels = p["xl/_rels/workbook.xml.rels"];
         // rId1 already leads to the worksheet. With two targets for one id, a sheet that refers
         // to it could mean either part.
         rels.insert(rels.find("</Relationships>"),
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
                     "Target=\"chartsheets/sheet1.xml\"/>");
         return p;
       },
       "xl/_rels/workbook.xml.rels", "the relationship id \"rId1\" is given twice"},
      {"two sheets on one part",
       [&] {
         Parts p = MinimalParts(goodSheet);
         std::string& wb = p["xl/workbook.xml"];
         // The second sheet has a name and number of its own but the relationship of the first.
         // Both would be written to one part, and the later would replace the earlier.
         wb.insert(wb.find("</sheets>"), "<sheet name=\"Again\" sheetId=\"2\" r:id=\"rId1\"/>");
         return p;
       },
       "xl/workbook.xml", "the sheet \"Again\" shares its part with another sheet"},
      {"name of a missing sheet",
       [&] {
         // localSheetId counts sheets from 0, and this book has a single sheet, so 4 leads past
         // the end of the list.
         return MinimalParts(goodSheet, "", "<definedName name=\"x\" localSheetId=\"4\">Data!$A$1</definedName>");
       },
       "xl/workbook.xml", "belongs to a sheet that does not exist"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = Path("bad.xlsx");
    WritePackage(file, c.parts());
    // The place is expected in the form "path, part name", so the file and the part have to stand
    // together in the description.
    const std::string expected = file.string() + ", part " + c.part;
    // Caught by hand because three things are checked on the same error: its number, the place it
    // names and the reason it gives.
    try {
      Document::Open(file);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), xlsx::kFileFormatError) << c.what;
      EXPECT_NE(e.Description().find(expected), std::string::npos) << c.what << ": " << e.Description();
      EXPECT_NE(e.Description().find(c.message), std::string::npos) << c.what << ": " << e.Description();
    }
  }
}

// A number the file format cannot carry (not a number, infinite) is saved as the #NUM! error,
// so that the saved workbook opens again.
TEST_F(DocumentTest, NonFiniteNumbersAreSavedAsTheNumError) {
  auto doc = Document::Create();
  xlsx::Sheet& sheet = *doc->Sheets()[0];
  sheet.SetNumber(1, 1, std::nan(""));
  // On platforms with IEEE doubles HUGE_VAL is positive infinity, so the three cells cover
  // not-a-number and both infinities.
  sheet.SetNumber(1, 2, HUGE_VAL);
  sheet.SetNumber(1, 3, -HUGE_VAL);
  sheet.SetNumber(1, 4, 2.5);
  const std::filesystem::path file = Path("nan.xlsx");
  doc->Save(file);
  // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of its
  // own, where a variable would be lost.
  std::unique_ptr<Document> again;
  ASSERT_NO_THROW(again = Document::Open(file));
  const xlsx::Sheet& read = *again->Sheets()[0];
  for (int32_t column : {1, 2, 3}) {
    ASSERT_NE(read.Find(1, column), nullptr) << column;
    EXPECT_EQ(read.Find(1, column)->kind, CellKind::Error) << column;
    // The number the pool of error codes uses for #NUM!, as 2042 stands for #N/A in the first
    // test.
    EXPECT_EQ(read.Find(1, column)->index, 2036u) << column;
  }
  EXPECT_EQ(read.Find(1, 4)->number, 2.5);
}

// The longest cell text is counted in characters, not in the bytes of their UTF-8 form: a
// text of accented letters that a cell may hold opens, one character more is refused.
TEST_F(DocumentTest, CellTextLimitCountsCharactersNotBytes) {
  std::string longest;
  // The limit of 32767 characters makes 65534 bytes here, so a check that counted bytes would
  // refuse this text.
  for (size_t i = 0; i < xlsx::kMaxCellText; ++i) longest += "\xC3\xA9";  // U+00E9, two bytes each
  // One character above the limit: 32768 characters in 65535 bytes.
  const std::string tooLong = longest + "x";
  // The escaped case gives up one letter, two bytes long, for _x0041_. That is seven characters in
  // the file but one in the cell, so the text is exactly at the limit once it is decoded.
  struct Case {
    const char* what;
    std::string sheetData;
    std::string strings;
  } cases[] = {
      {"shared", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>" + longest + "</t></si>"},
      {"inline", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longest + "</t></is></c></row>", ""},
      {"escaped", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
       "<si><t>" + longest.substr(2) + "_x0041_</t></si>"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = Path("long.xlsx");
    WritePackage(file, MinimalParts(c.sheetData, c.strings));
    std::unique_ptr<Document> doc;
    ASSERT_NO_THROW(doc = Document::Open(file)) << c.what;
    const std::string& text = doc->Strings().Text(doc->Sheets()[0]->Find(1, 1)->index);
    // The decoded letter takes one byte where two were removed, so that text has 65533 bytes
    // instead of 65534.
    EXPECT_EQ(text.size(), c.what == std::string("escaped") ? longest.size() - 1 : longest.size()) << c.what;
  }
  for (const std::string& sheetData :
       {std::string("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + tooLong + "</t></is></c></row>"}) {
    const std::filesystem::path file = Path("toolong.xlsx");
    WritePackage(file, MinimalParts(sheetData, "<si><t>" + tooLong + "</t></si>"));
    EXPECT_COM_ERROR_HAS(Document::Open(file), xlsx::kFileFormatError, "longer than 32767 characters");
  }
}

// A part cut off anywhere is refused with the error of a bad file, never read past its end.
TEST_F(DocumentTest, PartsCutAtAnyPointAreRefusedCleanly) {
  // The sheet mixes attributes, entities, a character reference, formatted and phonetic runs, a
  // comment and a CDATA section, so that the cuts fall inside each of these constructs.
  const std::string sheet = testsupport::SheetXml(
      "<row r=\"1\" ht=\"20\"><c r=\"A1\" s=\"0\" t=\"s\"><v>0</v></c><c r=\"B1\"><f>A1&amp;\"x\"</f><v>1.5</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><r><t>a&#x41;</t></r><rPh><t>p</t></rPh></is></c></row><!-- note -->"
      "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><v>#N/A</v></c><c "
      "r=\"C2\"><![CDATA[x]]></c></row>",
      "<dimension ref=\"A1:C2\"/>", "<mergeCells count=\"1\"><mergeCell ref=\"A3:B3\"/></mergeCells>");
  const std::string strings =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>one</t></si></sst>";
  int opened = 0;
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
    const std::string& whole = std::string_view(part) == "xl/sharedStrings.xml" ? strings : sheet;
    // Runs from the empty part to the one that lacks just its last character; the whole text is
    // not tried.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      Parts parts = MinimalParts("", "<si><t>one</t></si>");
      // Both parts are set whole first and only the one under test is then shortened, so the error
      // has to name that part and not its neighbour.
      parts["xl/worksheets/sheet1.xml"] = sheet;
      parts["xl/sharedStrings.xml"] = strings;
      parts[part] = whole.substr(0, cut);
      const std::filesystem::path file = Path("cut.xlsx");
      WritePackage(file, parts);
      try {
        Document::Open(file);
        // Counted instead of reported on the spot, so one check after the loops covers all the
        // cuts.
        ++opened;
      } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), xlsx::kFileFormatError) << part << " cut at " << cut << ": " << e.Description();
        EXPECT_NE(e.Description().find(std::string("part ") + part), std::string::npos) << e.Description();
      }
    }
  }
  EXPECT_EQ(opened, 0) << "no cut part is whole";
}

TEST_F(DocumentTest, RefusesFilesThatAreNoSoundZipPackage) {
  const std::filesystem::path good = Path("good.xlsx");
  WritePackage(good, MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  const std::string bytes = testsupport::FileBytes(good);

  WriteBytes(Path("text.xlsx"), "just some text, not a package");
  EXPECT_COM_ERROR_HAS(Document::Open(Path("text.xlsx")), xlsx::kFileFormatError, "not a workbook");
  // The directory of a zip file stands at its end, so cutting off the last third takes it away.
  WriteBytes(Path("cut.xlsx"), bytes.substr(0, bytes.size() * 2 / 3));
  EXPECT_COM_ERROR_HAS(Document::Open(Path("cut.xlsx")), xlsx::kFileFormatError, "cut.xlsx");
  std::string flipped = bytes;
  // The directory stays intact, so the damage can only be noticed when the part is inflated or its
  // checksum compared.
  flipped[60] = static_cast<char>(flipped[60] ^ 0x55);  // inside the first part's compressed data
  WriteBytes(Path("flipped.xlsx"), flipped);
  EXPECT_COM_ERROR_HAS(Document::Open(Path("flipped.xlsx")), xlsx::kFileFormatError, "flipped.xlsx");
  // A missing file has an error number of its own, so callers can tell it from a file that is
  // there but bad.
  EXPECT_COM_ERROR_HAS(Document::Open(Path("none.xlsx")), com::vbErr::FileNotFound, "none.xlsx");
}

TEST_F(DocumentTest, RefusesPartsThatInflatePastTheLimits) {
  const std::filesystem::path file = Path("bomb.xlsx");
  Parts parts = MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  parts["xl/media/zeros.bin"] = std::string(4 << 20, '\0');  // 4 MiB that deflate to a few KiB
  WritePackage(file, parts);
  // With the default limits the ratio check refuses the part: zeros deflate at roughly 1000 to 1,
  // and the message further down gives the limit as 400.
  EXPECT_COM_ERROR_HAS(Document::Open(file), xlsx::kFileFormatError, "part xl/media/zeros.bin: compressed");
  xlsx::Limits small;
  // 1048576 bytes, a quarter of what the part inflates to. The same file is now refused for its
  // size, with another message.
  small.maxPartBytes = 1 << 20;
  EXPECT_COM_ERROR_HAS(Document::Open(file, small), xlsx::kFileFormatError, "more than the limit of 1048576");
  xlsx::Limits total;
  // Deflate cannot reach such a ratio, so this takes the ratio check out of play and leaves the
  // limit of 2 MiB for the whole package to stop the 4 MiB part.
  total.maxRatio = 100000;
  total.maxTotalBytes = 2 << 20;
  EXPECT_COM_ERROR_HAS(Document::Open(file, total), xlsx::kFileFormatError, "the package inflates to more than");

  // Many parts, none above the floor of the ratio check, inflate past it together.
  Parts many = MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // 20 parts of 64 KiB make 1.25 MiB. Each is no larger than the first floor set below, but their
  // sum is well above it.
  for (int i = 0; i < 20; ++i) many["xl/media/zeros" + std::to_string(i) + ".bin"] = std::string(64 << 10, '\0');
  WritePackage(file, many);
  xlsx::Limits floor;
  floor.ratioFloorBytes = 64 << 10;
  EXPECT_COM_ERROR_HAS(Document::Open(file, floor), xlsx::kFileFormatError, "to 1 in all, beyond the limit of 400");
  // The floor of 2 MiB now lies above the 1.25 MiB of the package, so the ratio is not held
  // against it.
  floor.ratioFloorBytes = 2 << 20;
  EXPECT_NO_THROW(Document::Open(file, floor)) << "below the floor the whole package may compress well";
}

// A package that holds a part twice is refused, whichever part it is.
TEST_F(DocumentTest, RefusesAPackageThatHoldsAPartTwice) {
  Parts parts = MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  parts["xl/media/aaaa.bin"] = "first";
  parts["xl/media/bbbb.bin"] = "second";
  // Parts are keyed by name and cannot hold a name twice, so the duplicate is made in the finished
  // bytes.
  std::string bytes = testsupport::PackageBytes(parts);
  // The names stand in the local headers and in the directory; the checksums are of the data.
  for (size_t at = bytes.find("xl/media/bbbb.bin"); at != std::string::npos; at = bytes.find("xl/media/bbbb.bin", at)) {
    // Both names are 17 bytes long, so no offset or length in the package shifts. The search ends
    // by itself, as a replaced name no longer matches.
    bytes.replace(at, 17, "xl/media/aaaa.bin");
  }
  // FromBytes has no path to report, so the name passed along with the bytes takes its place in
  // the message.
  EXPECT_COM_ERROR_HAS(Document::FromBytes(bytes, "twice.xlsx"), xlsx::kFileFormatError,
                       "twice.xlsx: damaged zip package: it holds a part twice");
}

// A book whose only sheet is a chart sheet opens, says it has no worksheet to work on, and is
// saved with its chart sheet as it was.
TEST_F(DocumentTest, ABookOfChartSheetsOnlyHasNoActiveWorksheet) {
  Parts parts = MinimalParts("");
  parts.erase("xl/worksheets/sheet1.xml");
  const std::string chartSheet = "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";
  parts["xl/chartsheets/sheet1.xml"] = chartSheet;
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  // The sheet entry in the workbook stays as it is. Its relationship gets another type here and
  // another target in the next line, so the same entry now leads to the chart sheet.
  rels.replace(rels.find("relationships/worksheet"), 23, "relationships/chartsheet");
  rels.replace(rels.find("worksheets/sheet1.xml"), 21, "chartsheets/sheet1.xml");
  const std::filesystem::path file = Path("chart.xlsx");
  WritePackage(file, parts);
  auto doc = Document::Open(file);
  ASSERT_EQ(doc->Sheets().size(), 1u);
  EXPECT_TRUE(doc->Sheets()[0]->isChart);
  EXPECT_EQ(doc->WorksheetCount(), 0u);
  // No worksheet to work on is answered with null, not with an error, so callers have to check
  // before they use the result.
  EXPECT_EQ(doc->ActiveWorksheet(), nullptr);
  xlsx::Sheet& added = doc->AddSheet("Prices");
  doc->ActiveSheet(1);
  // Compares addresses: the active worksheet is the very sheet that AddSheet returned, not a copy
  // of it.
  EXPECT_EQ(doc->ActiveWorksheet(), &added);
  doc->Save(file);
  EXPECT_EQ(Document::Open(file)->RawPart("xl/chartsheets/sheet1.xml"), chartSheet);
}

// Saving through a link writes the file the link points to and keeps the link, also when that
// file does not exist yet.
TEST_F(DocumentTest, SavingThroughALinkWritesItsTarget) {
  std::filesystem::create_directory(Path("real"));
  for (const bool targetExists : {true, false}) {
    const std::filesystem::path target = Path("real") / (targetExists ? "old.xlsx" : "new.xlsx");
    // The link stands in another folder than its target, so a save that worked beside the link
    // would put the book in the wrong place.
    const std::filesystem::path link = Path(targetExists ? "old-link.xlsx" : "new-link.xlsx");
    // In the second round no target is written, so the link points to a file that the save has to
    // create.
    if (targetExists) WritePackage(target, MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    std::filesystem::create_symlink(target, link);
    auto doc = Document::Create();
    doc->Sheets()[0]->SetNumber(1, 1, 42);
    ASSERT_NO_THROW(doc->Save(link)) << targetExists;
    // Renaming a finished file over the link would turn it into a regular file; is_symlink looks
    // at the link itself and would notice.
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << targetExists;
    ASSERT_TRUE(std::filesystem::is_regular_file(target)) << targetExists;
    EXPECT_EQ(Document::Open(target)->Sheets()[0]->Find(1, 1)->number, 42) << targetExists;
  }
}

TEST_F(DocumentTest, AFailedSaveLeavesTheOriginalAndNoTemporaryFile) {
  const std::filesystem::path file = Path("keep.xlsx");
  WritePackage(file, MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  const std::string before = testsupport::FileBytes(file);
  auto doc = Document::Open(file);
  doc->Sheets()[0]->SetNumber(1, 1, 99);
  // The failure is injected at several parts, so that the save breaks off with different amounts
  // of the package written.
  for (int part : {1, 3, 6}) {
    xlsx::ZipWriter::FailAtPart(part);
    EXPECT_COM_ERROR_HAS(doc->Save(file), com::vbErr::PathFileAccess, "injected failure");
  }
  // FailAtPart is a static switch, not tied to one writer; left on, it would also break the last
  // save here and those of later tests.
  xlsx::ZipWriter::FailAtPart(0);
  EXPECT_EQ(testsupport::FileBytes(file), before);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    ++files;
    // The names of temporary files contain ".tmp", so one left by a broken save would be found
    // here, and the count after the loop would not be 1.
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(files, 1u);
  // A missing folder is reported, not created.
  EXPECT_COM_ERROR_HAS(doc->Save(dir.Path() / "missing" / "keep.xlsx"), com::vbErr::PathFileAccess,
                       "folder does not exist");
  // The same document went through all the failures above, so its changed cell must have survived
  // them to be written now.
  doc->Save(file);  // and a sound save afterwards still works
  EXPECT_EQ(Document::Open(file)->Sheets()[0]->Find(1, 1)->number, 99);
}

}  // namespace
