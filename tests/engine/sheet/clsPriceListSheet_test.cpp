/*
 * Checks how the price-list sheet builds its catalogue of named ranges, validates which of them
 * are placed, and reads rows and header cells back through them. Most tests use a real worksheet
 * and the range component from the class registry; the others swap in a recording list to see the
 * call order and a failure halfway. Definitions come first, then ranges are placed, then cell
 * values flow into a header object and its detail line. Mode, list index and row are state held by
 * the sheet, and both defining and validating move the mode and index, so tests set them again
 * before they read.
 */
#include "engine/sheet/clsPriceListSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordingRangeList.h"
#include "components/rangekit/RangeList.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ErrorTrail.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace OrvPriceListEx {
namespace {

using contracts::RangeDefinition;

// The layout with the real range component, created by its ProgID, on a real worksheet.
class PriceListSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is registered before the sheet exists, because the sheet obtains its range list
    // by ProgID and the registry must know the class by then.
    com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "RangeKit.so");
    sheet = std::make_unique<clsPriceListSheet>();
    // The name shows up in error texts, such as "Range product is not placed on sheet Prices", and
    // the Python check opens the sheet by it.
    xls->Name("Prices");
    sheet->WrkActive(xls);
  }

  // Throws on an unknown name, so a misspelt one ends the test with that name in the message
  // instead of a null dereference. Don't hold the reference across DefineRanges, which rebuilds
  // the catalogue.
  const RangeDefinition& Find(const std::string& name) {
    const RangeDefinition* d = sheet->IrList()->FindDefinition(name);
    if (d == nullptr) throw std::runtime_error("no definition " + name);
    return *d;
  }

  // Defines the catalogue and places exactly these ranges: columns side by side from row 2,
  // cells in row 1.
  void PlaceOnly(const std::vector<std::string>& names) {
    sheet->DefineRanges();
    auto& list = *sheet->IrList();
    list.ApplyDefinitions();
    // Takes every catalogue name off the sheet, so ranges from an earlier call in the same test
    // don't linger. The loop relies on RemoveRange accepting names that aren't placed and leaving
    // the definitions themselves alone, since count and index are read afresh on each turn.
    for (size_t i = 0; i < list.DefinitionCount(); ++i) list.RemoveRange(list.Definition(i).RangeName());
    int32_t column = 1;
    for (const auto& name : names) {
      // The column advances for header cells as well, so no two names share one. For product
      // followed by sop_price_list01 the result is A2:A9 and B1: eight rows for a column range, a
      // single cell for the other.
      const bool isColumn = Find(name).IsColumn() == contracts::kRangeColumn;
      const auto area = isColumn ? xls->Range(xls->Cells(2, column), xls->Cells(9, column)) : xls->Cells(1, column);
      list.PlaceRange(name, area->Address());
      ++column;
    }
  }

  testsupport::TempHome home;
  // Members are built in the order they are declared and each of the next two is made from the one
  // before, so application, workbook and worksheet must stay in this sequence.
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> xls = book->ActiveSheet();
  std::unique_ptr<clsPriceListSheet> sheet;
};

// The layout with a range list that records its calls and refuses a definition on demand.
class PriceListSheetCallsTest : public ::testing::Test {
 protected:
  std::shared_ptr<testsupport::RecordingRangeList> list = std::make_shared<testsupport::RecordingRangeList>();
  // Must stand between the other two members. The lambda hands out the list built above it, and
  // the sheet below is constructed when the override is already in force, so its request for the
  // ProgID gets the recording list.
  com::ClassRegistry::Override registration{contracts::kRangeListProgId, [this] { return list; }};
  clsPriceListSheet sheet;
};

// The number is the index plus one, padded to at least two digits: 0 gives 01, 9 gives 10 and 99
// gives 100. RngName adds just the mode prefix, the form that the price list code ranges also use
// as their generic name.
TEST_F(PriceListSheetTest, RangeNamesCarryModePrefixAndTwoDigitListNumber) {
  struct Case {
    eOrvPriceMode mode;
    int16_t index;
    const char* name;
    const char* expected;
  } cases[] = {
      {eSOPPriceList, 0, "price_list", "sop_price_list01"},
      {eSOPPriceList, 9, "price_list", "sop_price_list10"},
      {ePOPPriceList, 0, "supplier", "pop_supplier01"},
      {eSOPPriceList, 29, "unit_code", "sop_unit_code30"},
      {eSOPPriceList, 3, "VAT", "sop_VAT04"},
      // nothing checks the index: beyond the last list the name is one no range carries
      {ePOPPriceList, 99, "price", "pop_price100"},
  };
  for (const auto& c : cases) {
    sheet->PriceMode(c.mode);
    sheet->PriceIndex(c.index);
    EXPECT_EQ(sheet->DetRngName(c.name), c.expected);
  }
  sheet->PriceMode(eSOPPriceList);
  EXPECT_EQ(sheet->RngName("price_list"), "sop_price_list");
  sheet->PriceMode(ePOPPriceList);
  EXPECT_EQ(sheet->RngName("price_list"), "pop_price_list");
}

TEST_F(PriceListSheetTest, StartsWithItsDocumentedState) {
  EXPECT_NE(std::dynamic_pointer_cast<rangekit::RangeList>(sheet->IrList()), nullptr)
      << "the range list comes from the range component, by ProgID";
  EXPECT_EQ(sheet->PriceMode(), eSOPPriceList);
  EXPECT_EQ(sheet->PriceIndex(), 0);
  // Rows within a range count from 1, so this start value points at no row and a caller has to set
  // Row before reading details.
  EXPECT_EQ(sheet->Row(), 0);
  EXPECT_EQ(sheet->StockValueDecPlaces(), 2);
}

TEST_F(PriceListSheetTest, DefineRangesRegistersTheWholeCatalogueInTheRangeComponent) {
  sheet->StockValueDecPlaces(3);
  sheet->DefineRanges();
  auto& list = *sheet->IrList();
  EXPECT_TRUE(list.ListSetting1() && list.ListSetting2() && list.ListSetting3());
  EXPECT_FALSE(list.ListSetting4());
  EXPECT_EQ(list.Worksheet(), xls);
  // 6 common ranges, 30 sales lists of 9 and 30 purchase lists of 10 make 6 + 270 + 300 = 576. The
  // groups are the 2 top ones plus one for each of the 60 lists, which gives 62.
  EXPECT_EQ(list.DefinitionCount(), 576u);
  ASSERT_EQ(list.Groups().Count(), 62u);
  // Mode and index stay where the loops ended. Index 30 is one past the last list, so a list name
  // built right after this call would end in 31 and match no range; callers must select a list
  // again.
  EXPECT_EQ(sheet->PriceMode(), ePOPPriceList);
  EXPECT_EQ(sheet->PriceIndex(), 30);

  // groups: the two top groups, then one per list, SOP before POP, keys without leading zeros
  auto& g = list.Groups();
  EXPECT_EQ(g.Item(0), (contracts::RangeGroup{"Sales Order Processing", "sop", ""}));
  EXPECT_EQ(g.Item(1), (contracts::RangeGroup{"Purchase Order Processing", "pop", ""}));
  EXPECT_EQ(g.Item(2), (contracts::RangeGroup{"Price List 1", "sop_price_list_grp1", "sop"}));
  EXPECT_EQ(g.Item(8), (contracts::RangeGroup{"Price List 7", "sop_price_list_grp7", "sop"}));
  EXPECT_EQ(g.Item(31), (contracts::RangeGroup{"Price List 30", "sop_price_list_grp30", "sop"}));
  EXPECT_EQ(g.Item(32), (contracts::RangeGroup{"Price List 1", "pop_price_list_grp1", "pop"}));
  EXPECT_EQ(g.Item(61), (contracts::RangeGroup{"Price List 30", "pop_price_list_grp30", "pop"}));

  // order: the six common ranges, then each SOP list, then each POP list led by its supplier
  std::vector<std::string> firstNames;
  // Sixteen names cover the 6 common ranges, the 9 of the first sales list and the first of the
  // second, which shows where one list ends and the next begins.
  for (size_t i = 0; i < 16; ++i) firstNames.push_back(list.Definition(i).RangeName());
  EXPECT_EQ(firstNames,
            (std::vector<std::string>{"product", "customer", "customer_name", "product_desc", "standard_price",
                                      "standard_cost", "sop_price_list01", "sop_currency_code01", "sop_description01",
                                      "sop_start_date01", "sop_end_date01", "sop_price01", "sop_new_price01",
                                      "sop_VAT01", "sop_unit_code01", "sop_price_list02"}));
  // The first purchase definition sits at 6 + 270 = 276, straight after the last sales list. The
  // last one is at 575, as positions count from 0.
  EXPECT_EQ(list.Definition(6 + 30 * 9).RangeName(), "pop_supplier01");
  EXPECT_EQ(list.Definition(575).RangeName(), "pop_unit_code30");

  // every definition has a unique name; SOP lists have no supplier range
  std::set<std::string> names;
  for (size_t i = 0; i < list.DefinitionCount(); ++i) names.insert(list.Definition(i).RangeName());
  // A set drops repeats, so its size matches the definition count just when no name occurs twice.
  EXPECT_EQ(names.size(), 576u);
  EXPECT_EQ(list.FindDefinition("sop_supplier01"), nullptr);
  EXPECT_NE(list.FindDefinition("pop_supplier30"), nullptr);
}

// The settings of one definition, written out, as the catalogue must register them.
struct Expected {
  const char* name;
  // kRangeCell is a single header cell of a list, kRangeColumn a range with one cell for each
  // detail row.
  int16_t layout;
  int16_t type;
  int32_t maxLength;
  const char* label;
  const char* heading;
  bool mandatory, downloadOnly, browsable;
  // Lets the ranges of many lists share one name. The price list code keeps its mode in it, as in
  // sop_price_list, while the currency cell uses plain currency and the date columns gen_date.
  const char* generic;
  // Number columns take the sheet's StockValueDecPlaces; the text and date rows below stay at 0
  // even though it is set to 3.
  int16_t decimals;
  const char* group;
};

TEST_F(PriceListSheetTest, CatalogueRowsCarryTheirExactSettings) {
  using contracts::kRangeCell, contracts::kRangeColumn, contracts::kRangeText, contracts::kRangeNumber,
      contracts::kRangeDate;
  // 3 differs from the starting value of 2, so the number columns pass just if they take up the
  // setting. It has to be set before DefineRanges, which copies it into the definitions.
  sheet->StockValueDecPlaces(3);
  sheet->DefineRanges();
  const Expected rows[] = {
      // common ranges: no group; only product and customer browsable
      {"product", kRangeColumn, kRangeText, 20, "Product Code", "Product", true, false, true, "", 0, ""},
      {"customer", kRangeColumn, kRangeText, 8, "Customer", "Customer", false, false, true, "", 0, ""},
      {"customer_name", kRangeColumn, kRangeText, 20, "Customer Name(download only)", "Customer Name", false, true,
       false, "", 0, ""},
      {"product_desc", kRangeColumn, kRangeText, 20, "Product/Service description(download only)",
       "Product Description", false, true, false, "", 0, ""},
      {"standard_price", kRangeColumn, kRangeNumber, 20, "Product/Service standard price (download only)",
       "Standard Price", false, true, false, "", 3, ""},
      {"standard_cost", kRangeColumn, kRangeNumber, 20, "Product/Service standard cost (download only)",
       "Standard Cost", false, true, false, "", 3, ""},
      // header cells of a list: labels with the list number, no headings
      {"sop_price_list01", kRangeCell, kRangeText, 3, "Price List 1", "", false, false, true, "sop_price_list", 0,
       "sop_price_list_grp1"},
      {"pop_price_list30", kRangeCell, kRangeText, 3, "Price List 30", "", false, false, true, "pop_price_list", 0,
       "pop_price_list_grp30"},
      {"sop_currency_code07", kRangeCell, kRangeText, 3, "Currency 7", "", false, false, true, "currency", 0,
       "sop_price_list_grp7"},
      {"pop_description12", kRangeCell, kRangeText, 20, "Description 12", "", false, false, false, "", 0,
       "pop_price_list_grp12"},
      {"pop_supplier01", kRangeCell, kRangeText, 8, "Supplier", "Supplier", false, false, true, "pop_supplier", 0,
       "pop_price_list_grp1"},
      // columns of a list: headings with the list number
      {"sop_start_date07", kRangeColumn, kRangeDate, 20, "Promotion start date", "Start Date", false, false, true,
       "gen_date", 0, "sop_price_list_grp7"},
      {"pop_end_date30", kRangeColumn, kRangeDate, 20, "Promotion end date", "End Date", false, false, true, "gen_date",
       0, "pop_price_list_grp30"},
      {"sop_price07", kRangeColumn, kRangeNumber, 20, "Price", "Price 7", false, false, false, "", 3,
       "sop_price_list_grp7"},
      {"pop_new_price10", kRangeColumn, kRangeNumber, 20, "New Price", "New Price 10", false, false, false, "", 3,
       "pop_price_list_grp10"},
      {"sop_VAT01", kRangeColumn, kRangeText, 1, "Vat Inc ", "Vat Inc 1", false, false, false, "", 0,
       "sop_price_list_grp1"},
      {"sop_unit_code30", kRangeColumn, kRangeText, 6, "Unit Code", "Unit Code 30", false, false, false, "", 0,
       "sop_price_list_grp30"},
  };
  for (const auto& e : rows) {
    SCOPED_TRACE(e.name);
    const RangeDefinition& d = Find(e.name);
    EXPECT_EQ(d.IsColumn(), e.layout);
    EXPECT_EQ(d.DataType(), e.type);
    EXPECT_EQ(d.MaxLength(), e.maxLength);
    EXPECT_EQ(d.Label(), e.label);
    EXPECT_EQ(d.Heading(), e.heading);
    EXPECT_EQ(d.IsMandatory(), e.mandatory);
    EXPECT_EQ(d.IsDownloadOnly(), e.downloadOnly);
    EXPECT_EQ(d.IsBrowsable(), e.browsable);
    EXPECT_EQ(d.GenericName(), e.generic);
    EXPECT_EQ(d.DecimalPlaces(), e.decimals);
    EXPECT_EQ(d.GroupKey(), e.group);
  }
}

TEST_F(PriceListSheetTest, DefineRangesTwiceRebuildsTheSameCatalogue) {
  sheet->DefineRanges();
  std::vector<RangeDefinition> first;
  // Copies are kept, because the second DefineRanges resets the list and references into it could
  // no longer be compared. Without a full reset the second run would end with 1152 definitions and
  // 124 groups.
  for (size_t i = 0; i < sheet->IrList()->DefinitionCount(); ++i) first.push_back(sheet->IrList()->Definition(i));
  sheet->DefineRanges();
  ASSERT_EQ(sheet->IrList()->DefinitionCount(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(sheet->IrList()->Definition(i), first[i]);
  EXPECT_EQ(sheet->IrList()->Groups().Count(), 62u);
}

TEST_F(PriceListSheetCallsTest, DefineRangesSetsTheListUpBeforeRegistering) {
  sheet.DefineRanges();
  // The comparison is exact, so an extra, missing or reordered step fails. ListSetting4 is absent
  // because the sheet doesn't touch it. The reset comes last of the five, and registering the
  // definitions themselves isn't logged.
  EXPECT_EQ(list->calls, (std::vector<std::string>{"ListSetting1", "ListSetting2", "Worksheet", "ListSetting3",
                                                   "ResetDefinitions"}));
  EXPECT_EQ(list->DefinitionCount(), 576u);
}

TEST_F(PriceListSheetCallsTest, AFailingRegistrationKeepsWhatWasRegisteredAndCarriesTheTrail) {
  // The position counts from 1: 6 common ranges, 9 of the first sales list, then the third of the
  // second list, so the 18th is refused.
  list->failAtDefinition = 6 + 9 + 3;  // the description cell of the second SOP list
  try {
    sheet.DefineRanges();
    FAIL() << "expected the refusal";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError + 1);
    EXPECT_EQ(e.Description(), "definition refused");
    EXPECT_TRUE(testsupport::HasTrail(e.Source(), "RangeKit",
                                      {"clsPriceListSheet.AddPriceRanges", "clsPriceListSheet.DefineRanges"}));
  }
  // Nothing is rolled back: the 17 definitions before the refused one stay, and the index stays at
  // 1, the second list. A caller that catches the error holds half a catalogue and must define it
  // again.
  EXPECT_EQ(list->DefinitionCount(), 17u);
  EXPECT_EQ(sheet.PriceIndex(), 1);
}

// Validation: which names are placed, and the message expected (empty: the sheet passes).
struct ValidationCase {
  const char* what;
  std::vector<std::string> placed;
  std::string message;
  // Mode and index tell where the walk stopped. A sheet that passes ends at ePOPPriceList and 30;
  // a failing one stays on the list at fault, so index 3 belongs to list 04.
  eOrvPriceMode modeAfter;
  int16_t indexAfter;
};

// Builds the smallest set that passes as a fully defined list: code, price and new price, plus the
// supplier for a purchase list. "pop" with "02" gives pop_price_list02, pop_price02,
// pop_new_price02 and pop_supplier02.
std::vector<std::string> Complete(const std::string& p, const std::string& nn) {
  std::vector<std::string> names{p + "_price_list" + nn, p + "_price" + nn, p + "_new_price" + nn};
  if (p == "pop") names.push_back("pop_supplier" + nn);
  return names;
}

// The first vector is taken by value and extended, so the caller's own list of names doesn't
// change.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The leading space and the open bracket belong to the message; each case adds the list and the
// closing bracket, as in SOP-04).
const std::string kDate =
    " Complete date range (start and end) need to be present or no date range at all.  (Price List: ";

// Sales lists are finished before purchase lists begin. Within a mode the date pairs of all lists
// are checked first, so list 20 with half a pair wins over incomplete list 3. After that each list
// is checked for completeness and then for its supplier, lowest number first. A supplier or
// currency alone doesn't count as a started list, but a description, VAT or unit code does.
TEST_F(PriceListSheetTest, ValidateRangesGivesTheFirstFailureInItsOrder) {
  const ValidationCase cases[] = {
      // sheets that pass
      {"common ranges only", {"product", "customer", "standard_cost"}, "", ePOPPriceList, 30},
      {"complete SOP list without dates", Complete("sop", "01"), "", ePOPPriceList, 30},
      {"complete lists with dates",
       Join(Join(Complete("sop", "30"), {"sop_start_date30", "sop_end_date30"}), Complete("pop", "02")), "",
       ePOPPriceList, 30},
      {"POP list with a supplier only", {"pop_supplier02"}, "", ePOPPriceList, 30},
      {"POP list with a currency only", {"pop_currency_code02"}, "", ePOPPriceList, 30},
      {"SOP list needs no supplier", {"sop_price_list03", "sop_price03", "sop_new_price03"}, "", ePOPPriceList, 30},
      // the date pair
      {"start date alone", Join(Complete("sop", "04"), {"sop_start_date04"}), kDate + "SOP-04)", eSOPPriceList, 3},
      {"end date alone", Join(Complete("pop", "05"), {"pop_end_date05"}), kDate + "POP-05)", ePOPPriceList, 4},
      // completeness
      {"description alone", {"sop_description04"}, "SOP Group Price list 04 Should Be fully defined", eSOPPriceList, 3},
      {"no new price",
       {"pop_price_list06", "pop_price06", "pop_supplier06"},
       "POP Group Price list 06 Should Be fully defined",
       ePOPPriceList,
       5},
      {"VAT alone", {"sop_VAT11"}, "SOP Group Price list 11 Should Be fully defined", eSOPPriceList, 10},
      {"unit code alone", {"sop_unit_code12"}, "SOP Group Price list 12 Should Be fully defined", eSOPPriceList, 11},
      {"complete POP list without supplier",
       {"pop_price_list03", "pop_price03", "pop_new_price03"},
       "POP POP Price List range without a supplier's range ",
       ePOPPriceList,
       2},
      // which failure wins
      {"date pair of list 20 before incomplete list 3",
       {"sop_price03", "sop_end_date20"},
       kDate + "SOP-20)",
       eSOPPriceList,
       19},
      {"all of SOP before POP",
       {"pop_start_date01", "sop_price_list09"},
       "SOP Group Price list 09 Should Be fully defined",
       eSOPPriceList,
       8},
      {"incomplete before missing supplier",
       {"pop_price08"},
       "POP Group Price list 08 Should Be fully defined",
       ePOPPriceList,
       7},
      {"lower list first", Join({"pop_price_list02", "pop_price02", "pop_new_price02"}, {"pop_description09"}),
       "POP POP Price List range without a supplier's range ", ePOPPriceList, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceOnly(c.placed);
    // PlaceOnly has left the mode at purchase and the index at 30, just what a passing validation
    // leaves behind. Going back to the first sales list makes the two checks below prove that the
    // walk took place.
    sheet->PriceMode(eSOPPriceList);
    sheet->PriceIndex(0);
    if (c.message.empty()) {
      EXPECT_NO_THROW(sheet->ValidateRanges());
    } else {
      // The number equals vbObjectError + 5500: 0x80040000 plus 0x157C. The literal is too large
      // for a signed 32-bit integer, hence the cast.
      EXPECT_COM_ERROR(sheet->ValidateRanges(), static_cast<int32_t>(0x8004157C), c.message);
    }
    EXPECT_EQ(sheet->PriceMode(), c.modeAfter);
    EXPECT_EQ(sheet->PriceIndex(), c.indexAfter);
  }
}

TEST_F(PriceListSheetTest, ValidationFailureCarriesBothContextLines) {
  PlaceOnly({"pop_description02"});
  try {
    sheet->ValidateRanges();
    FAIL() << "expected the group message";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError + 5500);
    EXPECT_EQ(e.Description(), "POP Group Price list 02 Should Be fully defined");
    // the group check raises with no source of its own: its context line comes first
    EXPECT_TRUE(testsupport::HasTrail(e.Source(), "",
                                      {"clsPriceListSheet.ValidateModuleRanges", "clsPriceListSheet.ValidateRanges"}));
  }
}

TEST_F(PriceListSheetTest, ListRowCountFollowsTheProductRange) {
  PlaceOnly({});
  // A6:A105 holds 105 - 6 + 1 = 100 rows. The 15 rows of the price column have no say, and placing
  // product a second time moves the range, so the count drops to 3.
  sheet->IrList()->PlaceRange("product", "A6:A105");
  sheet->IrList()->PlaceRange("sop_price01", "B6:B20");
  EXPECT_EQ(sheet->ListRowCount(), 100);
  sheet->IrList()->PlaceRange("product", "A6:A8");
  EXPECT_EQ(sheet->ListRowCount(), 3);
  sheet->IrList()->RemoveRange("product");
  // With no product range the count isn't 0: the error of the range list reaches the caller, who
  // must be ready for it.
  EXPECT_COM_ERROR(sheet->ListRowCount(), com::vbObjectError, "Range product is not placed on sheet Prices");
}

TEST_F(PriceListSheetTest, AStandardLayoutPassesValidationAndReadsBack) {
  PlaceOnly({});
  sheet->IrList()->LayoutStandardSheet(2, 1, 10);
  EXPECT_NO_THROW(sheet->ValidateRanges());
  // 6 common ranges, two sales lists of 9 and one purchase list of 10 make 34 names, the same
  // number the Python script prints below.
  EXPECT_EQ(xls->Names()->Count(), 6 + 2 * 9 + 10);
  EXPECT_EQ(sheet->ListRowCount(), 10);
  auto& list = *sheet->IrList();
  // common columns first, then each list's columns; header cells beside their labels
  EXPECT_EQ(list.Item("product")->Address(), "$A$6:$A$15");
  EXPECT_EQ(list.Item("customer")->Address(), "$B$6:$B$15");
  EXPECT_EQ(list.Item("sop_start_date01")->Address(), "$G$6:$G$15");
  EXPECT_EQ(list.Item("sop_price_list01")->Address(), "$H$1");
  EXPECT_EQ(list.Item("sop_price02")->Address(), "$O$6:$O$15");
  EXPECT_EQ(list.Item("pop_supplier01")->Address(), "$T$4");
  EXPECT_EQ(xls->Range("G1")->Value(), com::Variant("Price List 1"));
  EXPECT_EQ(xls->Range("S4")->Value(), com::Variant("Supplier"));
  EXPECT_EQ(xls->Range("I5")->Value(), com::Variant("Price 1"));
  EXPECT_EQ(xls->Range("A5")->Value(), com::Variant("Product"));

  const auto file = home.Path() / "layout.xlsx";
  book->SaveAs(file);
  // A separate reader, openpyxl, opens the saved file, so the check doesn't rest on the same
  // library that wrote it. Python must be at this path with openpyxl installed, or the status
  // check fails and shows the script's output.
  const auto peer = testsupport::Run(
      {"/usr/bin/python3", "-c",
       "import sys, openpyxl\n"
       "wb = openpyxl.load_workbook(sys.argv[1])\n"
       "ws = wb['Prices']\n"
       "names = {n.name: n.attr_text for n in wb.defined_names.definedName}\n"
       "print(len(names), names['sop_VAT02'], names['pop_supplier01'], ws['K5'].value, ws['M1'].value)\n",
       file.string()});
  EXPECT_EQ(peer.status, 0) << peer.output;
  EXPECT_EQ(peer.output, "34 Prices!$Q$6:$Q$15 Prices!$T$4 Vat Inc 1 Price List 2\n");
}

TEST_F(PriceListSheetTest, ValidationSeesWhatIsPlacedOnTheSheet) {
  PlaceOnly({});
  sheet->IrList()->LayoutStandardSheet(2, 1, 5);
  // The faults pile up without being repaired, and each new one comes earlier in the checking
  // order than the last: the purchase supplier, then a sales list that is incomplete, then a sales
  // date pair. So each message replaces the one before it.
  sheet->IrList()->RemoveRange("pop_supplier01");
  EXPECT_COM_ERROR(sheet->ValidateRanges(), static_cast<int32_t>(0x8004157C),
                   "POP POP Price List range without a supplier's range ");
  sheet->IrList()->RemoveRange("sop_new_price02");
  EXPECT_COM_ERROR(sheet->ValidateRanges(), static_cast<int32_t>(0x8004157C),
                   "SOP Group Price list 02 Should Be fully defined");
  sheet->IrList()->RemoveRange("sop_end_date01");
  EXPECT_COM_ERROR(
      sheet->ValidateRanges(), static_cast<int32_t>(0x8004157C),
      " Complete date range (start and end) need to be present or no date range at all.  (Price List: SOP-01)");
}

// ---- Reading the sheet ----

// The layout of PlaceOnly with a header object given: columns from row 2, header cells in row 1.
class PriceListSheetReadTest : public PriceListSheetTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the sheet, so the header can't be attached until it has run.
    PriceListSheetTest::SetUp();
    sheet->OrvPriceList(list);
  }
  // PlaceOnly, then the first sales list selected (defining the catalogue walks every list).
  void PlaceOnly(const std::vector<std::string>& names) {
    // Hides the base method, which isn't virtual, so the selection below is made just for calls
    // through this class or one derived from it.
    PriceListSheetTest::PlaceOnly(names);
    sheet->PriceMode(eSOPPriceList);
    sheet->PriceIndex(0);
  }
  // Writes a value into the cell of a placed range at a row within it.
  void Put(const std::string& name, const com::Variant& value, int32_t row = 1) {
    // The row counts within the range, not on the sheet: a column placed from row 2 gets row 3 of
    // the range in sheet row 4.
    sheet->IrList()->Item(name)->Item(row)->Value(value);
  }
  clsOrvPriceListDetail& Line() { return *list->OrvPriceListDetail(); }

  std::shared_ptr<clsOrvPriceList> list = std::make_shared<clsOrvPriceList>();
};

TEST_F(PriceListSheetReadTest, DetailRowsComeWithTheirPresenceFlags) {
  PlaceOnly({"product", "customer", "sop_price_list02", "sop_start_date02", "sop_end_date02", "sop_price02",
             "sop_new_price02", "sop_VAT02", "sop_unit_code02"});
  Put("product", "P0001", 3);
  Put("customer", "C001", 3);
  Put("sop_start_date02", com::Date::FromYmd(2025, 1, 1), 3);
  Put("sop_end_date02", com::Date::FromYmd(2025, 1, 31), 3);
  Put("sop_price02", 12.5, 3);
  // Written in lower case on purpose of the check further down, which expects the line to hold a
  // capital Y.
  Put("sop_VAT02", "y", 3);
  Put("sop_unit_code02", "BOX", 3);
  sheet->PriceIndex(1);
  sheet->Row(3);
  sheet->GetDetailRanges();
  // The sheet fills this same object on each read, so the one reference also shows the second row
  // read below.
  clsOrvPriceListDetail& line = Line();
  EXPECT_TRUE(line.IsProductCode() && line.IsCustomer() && line.IsStartDate() && line.IsEndDate() && line.IsPrice() &&
              line.IsVatIndicator() && line.IsUnitCode());
  // The new price column is placed but its cell is empty, so the flag speaks for a value in the
  // cell and not just for the range being there.
  EXPECT_FALSE(line.IsNewPrice());
  EXPECT_EQ(line.ProductCode(), "P0001");
  EXPECT_EQ(line.Customer(), "C001");
  EXPECT_EQ(line.StartDate(), com::Date::FromYmd(2025, 1, 1));
  EXPECT_EQ(line.EndDate(), com::Date::FromYmd(2025, 1, 31));
  EXPECT_EQ(line.price(), 12.5);
  EXPECT_EQ(line.NewPrice(), 0);
  EXPECT_EQ(line.VATIndicator(), "Y");
  EXPECT_EQ(line.UnitCode(), "BOX");

  // an empty row gives every flag False and empty values, whatever the line held
  sheet->Row(4);
  sheet->GetDetailRanges();
  EXPECT_FALSE(line.IsProductCode() || line.IsCustomer() || line.IsStartDate() || line.IsPrice() ||
               line.IsVatIndicator() || line.IsUnitCode());
  EXPECT_EQ(line.ProductCode(), "");
  EXPECT_EQ(line.price(), 0);
  EXPECT_EQ(line.StartDate(), com::Date());
}

TEST_F(PriceListSheetReadTest, CustomersAreReadForSalesListsOnly) {
  // a sales sheet without a customer column: no customer on any row
  PlaceOnly({"product", "sop_price_list01", "sop_price01", "pop_price_list01", "pop_price01", "pop_supplier01"});
  Put("product", "P0001", 1);
  // Old values are planted first, so the empty customer below shows that the read cleared them and
  // didn't merely leave a fresh line alone.
  Line().Customer("OLD");
  Line().IsCustomer(true);
  sheet->Row(1);
  sheet->GetDetailRanges();
  EXPECT_FALSE(Line().IsCustomer());
  EXPECT_EQ(Line().Customer(), "");

  // a purchase row leaves the line's customer (the list's supplier) as it was
  PlaceOnly({"product", "customer", "pop_price_list01", "pop_price01", "pop_supplier01"});
  Put("customer", "C001", 1);
  Line().Customer("S100");
  Line().IsCustomer(true);
  // PlaceOnly has put the mode back to sales, so it is switched after placing. The row isn't
  // touched there and is still 1 from the first half.
  sheet->PriceMode(ePOPPriceList);
  sheet->GetDetailRanges();
  EXPECT_TRUE(Line().IsCustomer());
  EXPECT_EQ(Line().Customer(), "S100");
}

TEST_F(PriceListSheetReadTest, HeaderCellsAndTheSupplierOfPurchaseListsOnly) {
  PlaceOnly({"product", "sop_price_list01", "sop_currency_code01", "pop_price_list01", "pop_description01",
             "pop_supplier01"});
  Put("sop_price_list01", "STD");
  Put("sop_currency_code01", "GBP");
  Put("pop_price_list01", "P1");
  Put("pop_description01", "Tools");
  Put("pop_supplier01", "S100");

  sheet->PriceMode(ePOPPriceList);
  // The currency cell is placed for the sales list alone, so its flag must come out false here
  // although the sheet does have a currency range.
  sheet->GetHeaderRanges();
  EXPECT_TRUE(list->IsPriceList() && list->IsDescription() && list->IsSupplier());
  EXPECT_FALSE(list->IsCurrencyCode());
  EXPECT_EQ(list->PriceList(), "P1");
  EXPECT_EQ(list->Description(), "Tools");
  EXPECT_EQ(list->Supplier(), "S100");

  // in sales mode the supplier becomes empty, its flag is left alone
  sheet->PriceMode(eSOPPriceList);
  // The same header object is read into again. The sales list has no description range, so "Tools"
  // from the purchase list must give way to an empty text.
  sheet->GetHeaderRanges();
  EXPECT_TRUE(list->IsPriceList() && list->IsCurrencyCode());
  EXPECT_FALSE(list->IsDescription());
  EXPECT_EQ(list->PriceList(), "STD");
  EXPECT_EQ(list->CurrencyCode(), "GBP");
  EXPECT_EQ(list->Description(), "");
  EXPECT_EQ(list->Supplier(), "");
  EXPECT_TRUE(list->IsSupplier());
}

// Fields go onto the line one after another and aren't undone on an error. After a failed read the
// line mixes new values with those of the row before, so a caller shouldn't use it as a whole row.
TEST_F(PriceListSheetReadTest, AFailingFieldNamesTheReadAndKeepsTheFieldsBeforeIt) {
  PlaceOnly({"product", "customer", "sop_price_list01", "sop_description01", "sop_price01"});
  Put("product", "P0001", 2);
  // 15 characters, where the catalogue allows a customer code 8.
  Put("customer", "C-TOO-LONG-CODE", 2);
  sheet->Row(2);
  try {
    sheet->GetDetailRanges();
    ADD_FAILURE() << "a customer code of 15 characters was read";
  } catch (const com::Error& e) {
    EXPECT_NE(e.Description().find("Customer too long"), std::string::npos) << e.Description();
    EXPECT_NE(e.Source().find("GetDetailRanges of Class Module clsPriceListSheet Line#:3"), std::string::npos)
        << e.Source();
  }
  EXPECT_EQ(Line().ProductCode(), "P0001") << "read before the failure";
  EXPECT_TRUE(Line().IsCustomer()) << "the flag comes before the value";

  Put("sop_description01", "A description of more than twenty");
  try {
    sheet->GetHeaderRanges();
    // ADD_FAILURE records the fault and carries on, unlike FAIL, so the last check of the test
    // still runs.
    ADD_FAILURE() << "a description of 33 characters was read";
  } catch (const com::Error& e) {
    EXPECT_NE(e.Source().find("GetHeaderRanges of Class Module clsPriceListSheet Line#:4"), std::string::npos)
        << e.Source();
  }

  // without a header object there is nothing to read into
  sheet->OrvPriceList(nullptr);
  EXPECT_THROW(sheet->GetDetailRanges(), com::Error);
}

// The codes gathered ahead are exactly those the rows then read, each once in the order first
// met: texts, numbers and dates as text, nothing from empty cells, empty texts or error values.
TEST_F(PriceListSheetReadTest, ListCodesAreTheCodesTheRowsRead) {
  PlaceOnly({"product", "customer", "sop_price_list01", "sop_price01", "sop_unit_code01"});
  // Row 4 repeats P2, row 5 is empty, row 6 holds an empty text, row 7 an error value, and row 8
  // lies past the seven rows asked for. That leaves P2, 1234 and P1.
  const com::Variant products[] = {"P2", 1234.0, "P1", "P2", com::Variant(), "", com::ErrorValue{2042}, "P3"};
  const com::Variant customers[] = {"C1", "C1", com::Variant(), "C2", "C3", "C1", "C4", "C9"};
  const com::Variant units[] = {"EACH", com::Variant(), "BOX", "EACH", "BOX", "BOX", "BOX", "KG"};
  for (int32_t row = 1; row <= 8; ++row) {
    Put("product", products[row - 1], row);
    Put("customer", customers[row - 1], row);
    Put("sop_unit_code01", units[row - 1], row);
  }
  constexpr int32_t kRows = 7;  // the last row is beyond the list's rows
  std::vector<std::string> readProducts, readCustomers, readUnits;
  // Searches the vector each time to keep the codes in the order first met; a set would lose that
  // order, and the comparisons below depend on it.
  const auto note = [](std::vector<std::string>& seen, bool found, const std::string& code) {
    if (found && std::find(seen.begin(), seen.end(), code) == seen.end()) seen.push_back(code);
  };
  for (int32_t row = 1; row <= kRows; ++row) {
    sheet->Row(row);
    try {
      sheet->GetDetailRanges();
    } catch (const com::Error&) {
      EXPECT_EQ(row, 7) << "only the error value fails its row";
      continue;
    }
    note(readProducts, Line().IsProductCode(), Line().ProductCode());
    note(readCustomers, Line().IsCustomer(), Line().Customer());
    note(readUnits, Line().IsUnitCode(), Line().UnitCode());
  }
  // the row holding the error value fails at its product; its customer is still a code to read
  note(readCustomers, true, "C4");
  const clsPriceListSheet::ListCodes codes = sheet->GetListCodes(kRows);
  // The codes are checked against written-out values as well as against the row reads, so a
  // mistake shared by both ways of reading would still show.
  EXPECT_EQ(codes.products, (std::vector<std::string>{"P2", "1234", "P1"}));
  EXPECT_EQ(codes.products, readProducts);
  EXPECT_EQ(codes.customers, readCustomers);
  EXPECT_EQ(codes.units, (std::vector<std::string>{"EACH", "BOX"}));
  EXPECT_EQ(codes.units, readUnits);

  // a purchase list has no customers; a list without a unit column no units
  sheet->PriceMode(ePOPPriceList);
  // The index is still 0, so this asks for the first purchase list. Product is a common range and
  // gives the same codes in either mode.
  const clsPriceListSheet::ListCodes purchase = sheet->GetListCodes(kRows);
  EXPECT_EQ(purchase.products, readProducts);
  EXPECT_TRUE(purchase.customers.empty());
  EXPECT_TRUE(purchase.units.empty());
}

TEST_F(PriceListSheetReadTest, RangeQuestions) {
  struct Case {
    std::vector<std::string> placed;
    // The answer for product information turns on product_desc or standard_price in these cases;
    // standard_cost or customer_name alone gives false.
    bool code, description, dates, productInfo;
  } cases[] = {
      {{"sop_price_list01", "sop_description01", "sop_start_date01", "product_desc"}, true, true, true, true},
      // the start date alone answers for the dates
      {{"sop_start_date01", "standard_price"}, false, false, true, true},
      {{"sop_end_date01", "standard_cost"}, false, false, false, false},
      {{"customer_name"}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placed.front());
    PlaceOnly(c.placed);
    EXPECT_EQ(sheet->PriceListCodeRangeExists(), c.code);
    EXPECT_EQ(sheet->DescriptionRangeExists(), c.description);
    EXPECT_EQ(sheet->DateRangeExists(), c.dates);
    EXPECT_EQ(sheet->IsProductInfoRanges(), c.productInfo);
  }
  PlaceOnly({"sop_price_list01"});
  // The cell holds a number, yet the code is handed back as the text 42.
  Put("sop_price_list01", 42);
  EXPECT_EQ(sheet->PriceListCodeValue(), "42");
  // Index 1 asks for sop_price_list02, which isn't placed, so there is no cell to read a code
  // from.
  sheet->PriceIndex(1);
  EXPECT_THROW(sheet->PriceListCodeValue(), com::Error) << "the error of the range list reaches the caller";
}

}  // namespace
}  // namespace OrvPriceListEx
