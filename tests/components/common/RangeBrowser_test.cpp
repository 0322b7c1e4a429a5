// The general range browser on a real cell and the ERP's tables on both providers: the list for
// each range type, the picked code or date in the cell, and the types it has no list for.

#include "components/common/RangeBrowser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace common {
namespace {

class RangeBrowserTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    com::Date::SetShortDateFormat("dd/mm/yyyy");
    ui::SetCurrent(recording);
    const std::string sop = m_erp->TableNames()->SopPriceTable();
    const std::string pop = m_erp->TableNames()->PopPriceTable();
    // Sales headers have neither product nor customer; a customer's row is no list of its own.
    Exec("insert into " + sop +
         " (price_list, customer_code, product_code, description, currency_code) values"
         " ('R''1', '', '', 'Retail', 'GBP'), ('A', '', '', 'Trade', 'EUR'), ('X', 'C001', '', '', ''),"
         " ('A', '', 'BOLT', '', '')");
    Exec("insert into " + pop +
         " (price_list, customer_code, product_code, description, currency_code) values ('P1', 'S1', '', 'Main', "
         "'GBP')");
    Exec("insert into currencies (code, name) values ('GBP', 'Pound'), ('EUR', 'Euro')");
    Exec("insert into suppliers (supplier, name, currency_code) values ('S1', 'North', 'GBP')");
    cell->Value(com::Variant("R'"));
    browser.Cell(cell);
    browser.SageConnection(m_erp);
  }
  void TearDown() override { ui::SetCurrent(nullptr); }

  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Range> cell = book->ActiveSheet()->Range("C3");
  RangeBrowser browser;
};

TEST_P(RangeBrowserTest, ThePickedCodeBecomesTheCellsValue) {
  const struct {
    const char* type;
    size_t pick;
    const char* title;
    std::vector<std::vector<std::string>> rows;
    size_t start;  // from the cell's value "R'"
    const char* code;
  } cases[] = {
      {"sop_price_list", 1, "Sales Price Lists", {{"A", "Trade", "EUR"}, {"R'1", "Retail", "GBP"}}, 1, "R'1"},
      {"POP_PRICE_LIST", 0, "Purchase Price Lists", {{"P1", "S1", "Main", "GBP"}}, 0, "P1"},
      {"pop_supplier", 0, "Suppliers", {{"S1", "North", "GBP"}}, 0, "S1"},
      {"currency", 0, "Currencies", {{"EUR", "Euro"}, {"GBP", "Pound"}}, 0, "EUR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    cell->Value(com::Variant("R'"));
    browser.RangeType(c.type);
    recording->Pick({c.pick});
    std::string text;
    ASSERT_TRUE(browser.BrowseCell(text));
    const auto& shown = recording->Entries().back().pickList;
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.rows, c.rows);
    EXPECT_EQ(shown.start, c.start);
    EXPECT_EQ(cell->Value(), com::Variant(c.code));
    EXPECT_EQ(text, c.code);
  }
}

TEST_P(RangeBrowserTest, ADateIsPickedAroundTheCellsDateOrTyped) {
  // Far enough ahead that today comes first: the row for a typed date, today, the first of the
  // cell's month, the cell's date, the last of its month, then the first and last days of the
  // twelve months after it.
  cell->Value(com::Variant(com::Date::FromYmd(2090, 3, 15)));
  browser.RangeType("gen_date");
  recording->Pick({4});
  std::string text;
  ASSERT_TRUE(browser.BrowseCell(text));
  const auto& shown = recording->Entries().back().pickList;
  EXPECT_EQ(shown.columns, (std::vector<std::string>{"Date", "Shown As", "Day"}));
  ASSERT_EQ(shown.rows.size(), 29u);
  EXPECT_EQ(shown.start, 3u);
  EXPECT_EQ(shown.rows[0][0], "other");
  EXPECT_EQ(shown.rows[2][0], "2090-03-01");
  EXPECT_EQ(shown.rows[3], (std::vector<std::string>{"2090-03-15", "15/03/2090", "Wednesday"}));
  EXPECT_EQ(shown.rows[5][0], "2090-04-01");
  EXPECT_EQ(shown.rows.back()[0], "2091-03-31");
  EXPECT_EQ(text, "2090-03-31");
  EXPECT_EQ(cell->Value(), com::Variant(com::Date::FromYmd(2090, 3, 31)));
  EXPECT_EQ(cell->Text(), com::Variant("31/03/2090")) << "shown as a date";

  // The row "other" asks for a date, offering the cell's.
  const struct {
    std::optional<std::string> typed;
    bool picked;
    const char* cell;
  } typed[] = {
      {"2027-04-17", true, "17/04/2027"},
      {"18/04/2027", true, "18/04/2027"},
      {std::nullopt, false, "18/04/2027"},  // cancelled: the cell stays
  };
  for (const auto& t : typed) {
    recording->Pick({0});
    recording->Type(t.typed);
    text.clear();
    EXPECT_EQ(browser.BrowseCell(text), t.picked);
    EXPECT_EQ(cell->Text(), com::Variant(t.cell));
  }
  EXPECT_EQ(recording->Entries().back().input.prompt, "Date (yyyy-mm-dd or dd/mm/yyyy)");
  EXPECT_EQ(recording->Entries().back().input.text, "2027-04-18");
  recording->Pick({0});
  recording->Type("soon");
  EXPECT_COM_ERROR(browser.BrowseCell(text), com::vbErr::TypeMismatch,
                   "Type mismatch: \"soon\" is not a date (write it as yyyy-mm-dd or dd/mm/yyyy)");
  EXPECT_EQ(cell->Text(), com::Variant("18/04/2027"));
}

TEST_P(RangeBrowserTest, NothingPickedLeavesTheCellAndUnknownTypesFail) {
  browser.RangeType("currency");
  recording->Pick({});
  std::string text = "kept";
  EXPECT_FALSE(browser.BrowseCell(text));
  EXPECT_EQ(cell->Value(), com::Variant("R'"));
  EXPECT_EQ(text, "kept");

  browser.RangeType("vat");
  EXPECT_COM_ERROR(browser.BrowseCell(text), com::vbErr::InvalidCall,
                   "Invalid procedure call or argument: no pick list serves ranges of the type \"vat\"");
  RangeBrowser noCell;
  noCell.RangeType("currency");
  EXPECT_COM_ERROR(noCell.BrowseCell(text), com::vbErr::ObjectNotSet,
                   "Object variable or With block variable not set (the range browser has no cell)");
}

INSTANTIATE_FOR_PROVIDERS(RangeBrowserTest);

}  // namespace
}  // namespace common
