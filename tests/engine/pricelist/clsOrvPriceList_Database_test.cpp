// The price-list header and detail line against a real company database on both providers:
// the line checks, what each way of treating an existing list keeps of the stored rows, the
// sequence numbers, purchase lists under their supplier, a failure half-way through the save,
// and a whole upload driven by member name on an object created by ProgID.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/contracts/ErpErrors.h"
#include "engine/data/clsPriceListD.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/com/EventSource.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

// Takes only well-formed ISO dates, since the result of FromIso is used unchecked.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }

// Lets a text column that comes back padded with blanks compare equal to the plain literal.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The real connection, failing the Nth price-list insert once armed (every insert binds two
// dates, and nothing else asks for one), as a database that breaks half-way through would.
class FailingConnection : public testsupport::WrappedConnection {
 public:
  FailingConnection(std::shared_ptr<contracts::ErpConnection> inner, int32_t kind)
      : WrappedConnection(std::move(inner), kind) {}
  // Each insert asks for two dates, so insert n begins at call 2n - 1: for n = 4 that is the
  // seventh. The count restarts here, so dates asked for before arming do not matter.
  void FailInsert(int32_t n) {
    m_failAt = 2 * n - 1;
    m_dates = 0;
  }
  // Nothing is counted until the connection is armed. The count matches the target once only, so
  // calls after the failure go through to the real connection again.
  com::Variant DbDate(com::Date date) const override {
    if (m_failAt > 0 && ++m_dates == m_failAt) throw com::Error(-2147467259, "Database", "disk I/O error");
    return WrappedConnection::DbDate(date);
  }

 private:
  // Zero means not armed.
  int32_t m_failAt = 0;
  // Mutable because DbDate is const yet has to count its calls.
  mutable int32_t m_dates = 0;
};

// One sheet line as the tests write it. An empty text or a zero date means the sheet did not give
// that value, and Add turns this into the matching flag. The line number is what InvalidRow
// reports when the line is refused.
struct Line {
  std::string product, customer;
  double price = 1;
  com::Date start{}, end{};
  std::string unit, vat;
  int32_t line = 0;
};

// One row to put in the table before a test. A row with an empty product is the list's header. The
// unit group and quantity exist only here and not in a sheet line, so finding them after a save
// shows that they came from the stored row.
struct Stored {
  std::string list, product, customer;
  com::Date start{}, end{};
  double price = 1;
  std::string unit = "EA", vat = "N", seq;
  std::string group;
  double qty = 0;
};

// Each test stores rows with Store or StoreL1, opens a list with List, answers the existing-list
// question through Start, queues sheet lines with Add and saves with EndPriceList. Table then
// reads the rows back as text, so a whole list is compared at once.
class clsOrvPriceListDatabase : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    // The base set-up may have skipped or failed the test, and then there may be no database to
    // fill.
    if (IsSkipped() || HasFatalFailure()) return;
    // The products differ in their units (A is EA, B is BOX, D is KG), so a unit filled in from
    // the product can be recognised in the saved row.
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, expected_cost)"
        " values ('A', 'Apple', 1, 'EA', 1, 1, 1), ('B', 'Bolt', 1, 'BOX', 1, 1, 1), ('C', 'Cog', 1, 'EA', 1, 1, 1),"
        " ('D', 'Disc', 1, 'KG', 1, 1, 1)");
    Exec(
        "insert into customers (customer, name, currency_code) values ('C1', 'First Ltd', 'GBP'), ('C2', 'Second', "
        "'GBP')");
    Exec(
        "insert into suppliers (supplier, name, currency_code) values ('S1', 'Supply One', 'GBP'), ('S2', 'Two', "
        "'GBP')");
    Exec("insert into units (unit_code, description) values ('EA', 'Each'), ('BOX', 'Box'), ('KG', 'Kilo')");
    Exec("insert into currencies (code, name) values ('GBP', 'Pound')");
    // Registers the library's classes so that the tests that create the list by ProgID can find
    // it.
    com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "OrvPriceListEx.so");
  }

  void Policy(const char* setting, int value) {
    Exec("update company_settings set value = ? where name = ?", {com::Variant(std::to_string(value)), setting});
    // Connects again so that lists made from here on work with the changed setting. Call this
    // before List, which hands out the current m_erp.
    m_erp = Connect();
  }

  std::shared_ptr<clsOrvPriceList> List(eOrvPriceMode mode, const std::string& code, const std::string& supplier = "",
                                        std::shared_ptr<contracts::ErpConnection> c = nullptr) {
    auto l = std::make_shared<clsOrvPriceList>();
    // Without a connection of its own the list uses the fixture's.
    l->SageConnection(c ? c : m_erp);
    l->PriceMode(mode);
    l->PriceList(code);
    l->IsPriceList(true);
    // Only a purchase list is given a supplier; for a sales list the argument is ignored.
    if (mode == ePOPPriceList) {
      l->Supplier(supplier);
      l->IsSupplier(true);
    }
    return l;
  }

  // Starts the list, answering an existing-list question with method.
  void Start(clsOrvPriceList& l, eHandleExistingMethod method) {
    // The question is raised inside StartPriceListEx, so the handler is connected first and kept
    // until that call returns.
    auto answer = l.PriceListExists.Connect([method](std::string&, eHandleExistingMethod& m) { m = method; });
    l.StartPriceListEx();
  }

  // All lines go through the list's single detail object. Every value and its flag is therefore
  // set on each call, even to "not given"; one left out would carry over from the line before.
  static void Add(clsOrvPriceList& l, const Line& x) {
    clsOrvPriceListDetail& d = *l.OrvPriceListDetail();
    d.ProductCode(x.product);
    d.IsProductCode(true);
    // On a purchase list the lines carry no customer of their own, because the supplier is set on
    // the list.
    if (l.PriceMode() == eSOPPriceList) {
      d.Customer(x.customer);
      d.IsCustomer(!x.customer.empty());
    }
    d.price(x.price);
    d.IsPrice(true);
    d.NewPrice(0);
    d.IsNewPrice(false);
    d.StartDate(x.start);
    d.EndDate(x.end);
    d.IsStartDate(!x.start.IsZero());
    d.IsEndDate(!x.end.IsZero());
    d.UnitCode(x.unit);
    d.IsUnitCode(!x.unit.empty());
    d.VATIndicator(x.vat);
    d.IsVatIndicator(!x.vat.empty());
    d.AddPriceToArray(true, x.line);
  }

  // Writes the rows straight through the data class, without the list's checks or numbering, so a
  // test decides every stored value itself, sequence numbers included.
  void Store(eOrvPriceMode mode, const std::vector<Stored>& rows) {
    clsPriceListD o;
    o.PriceMode(mode);
    o.SageConnection(m_erp);
    for (const Stored& r : rows) {
      // The same object writes every row, so it is initialised before each one and then given all
      // the values of that row.
      o.Initialise();
      o.price_list(r.list);
      o.product_code(r.product);
      o.customer_code(r.customer);
      o.price_start_date(r.start);
      o.price_end_date(r.end);
      o.price(r.price);
      o.unit_code(r.unit);
      o.vat_inclusive_flag(r.vat);
      o.sequence_number(r.seq);
      o.unit_code_group(r.group);
      o.unit_qty_per_price(r.qty);
      o.InsertRow();
    }
  }

  // The stored rows of a table, each as "list|product|customer|seq|price|unit|vat|group|qty|start".
  std::vector<std::string> Table(const std::string& table) {
    // The order puts a sales list's header first, since its customer and product are empty. Rows
    // without a customer come next, and an undated row comes ahead of its promotions.
    std::vector<std::string> out;
    for (const auto& row :
         Rows("select price_list, product_code, customer_code, sequence_number, price, unit_code, vat_inclusive_flag,"
              " unit_code_group, unit_qty_per_price, price_start_date from " +
              table + " order by price_list, customer_code, product_code, price_start_date")) {
      std::string s;
      for (size_t i = 0; i < row.size(); ++i) {
        std::string v = TrimRight(row[i]);
        // Column 9 is the start date; its first ten characters are the day, and any time of day
        // after them is dropped.
        if (i == 9) v = v.substr(0, 10);
        s += (i ? "|" : "") + v;
      }
      out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> Sop() { return Table("sop_price_list"); }

  // A stored sales list L1: products A and B for C1, each undated with one promotion.
  void StoreL1() {
    // The first row is the header. A is stored with unit BOX although the product's own unit is
    // EA, and only the undated rows have a group and quantity, so a saved row shows which source
    // each value came from.
    Store(eSOPPriceList, {{"L1", "", "", {}, {}, 0, "", "", ""},
                          {"L1", "A", "C1", {}, {}, 1, "BOX", "Y", "", "C", 100},
                          {"L1", "A", "C1", D("2030-01-01"), D("2030-01-31"), 2, "BOX", "Y", "00"},
                          {"L1", "B", "C1", {}, {}, 3, "BOX", "N", "", "C", 100},
                          {"L1", "B", "C1", D("2030-02-01"), D("2030-02-28"), 4, "BOX", "N", "00"}});
  }
};

// The header as Table prints it. A zero date reads back as 1899-12-30, day zero of the OLE date
// type.
const char* const kHeader = "L1||||0||||0|1899-12-30";

// The same single sheet line, A for C1 at 10 without dates, is saved over the same stored list
// under each method. Its unit and VAT flag differ from the stored ones, so the row shows whose
// values won.
TEST_P(clsOrvPriceListDatabase, EachHandlingKeepsWhatItShouldOfTheStoredList) {
  // Built from the sheet alone: no unit group and a quantity of 0, unlike the updated row in the
  // last case.
  const char* const aOwn = "L1|A|C1||10|EA|N||0|1899-12-30";
  const char* const aPromo = "L1|A|C1|00|2|BOX|Y||0|2030-01-01";
  const char* const bRow = "L1|B|C1||3|BOX|N|C|100|1899-12-30";
  const char* const bPromo = "L1|B|C1|00|4|BOX|N||0|2030-02-01";
  const struct {
    eHandleExistingMethod method;
    std::vector<std::string> expected;
  } cases[] = {
      {eDeleteAll, {kHeader, aOwn}},
      // Nobody answers: replaced as a whole.
      {eNoActionRequired, {kHeader, aOwn}},
      // A has an undated sheet line: none of its stored rows stays; B keeps both of its own.
      {eDeleteForProdCust, {kHeader, aOwn, bRow, bPromo}},
      // Only the row with the same dates is replaced; the sheet line's unit and flag stand,
      // the unit group and quantity are the stored row's.
      {eUpdateRecords, {kHeader, "L1|A|C1||10|EA|N|C|100|1899-12-30", aPromo, bRow, bPromo}},
  };
  for (const auto& c : cases) {
    // Each save changes the table, so the stored list is put back before the next method is tried.
    Exec("delete from sop_price_list");
    StoreL1();
    auto l = List(eSOPPriceList, "L1");
    Start(*l, c.method);
    Add(*l, {"A", "C1", 10, {}, {}, "EA", "N", 1});
    l->EndPriceList();
    EXPECT_EQ(Sop(), c.expected) << c.method;
  }
}

TEST_P(clsOrvPriceListDatabase, UpdateModeFillsWhatTheSheetDidNotGiveFromTheStoredRow) {
  StoreL1();
  auto l = List(eSOPPriceList, "L1");
  Start(*l, eUpdateRecords);
  // The zero price does not overwrite the stored one: the row keeps price 1, unit BOX, flag Y,
  // group C and quantity 100.
  Add(*l, {"A", "C1", 0, {}, {}, "", "", 1});                            // zero price, no unit or VAT column
  // Dates are part of the match, so this replaces the promotion and leaves the undated row alone.
  // Only the price changes, from 2 to 7.
  Add(*l, {"A", "C1", 7, D("2030-01-01"), D("2030-01-31"), "", "", 2});  // the stored promotion's dates
  Add(*l, {"D", "C1", 5, {}, {}, "", "", 3});                            // not stored: the product's unit, "N"
  // B is stored for C1 but not for C2, and the customer is part of the match too. The unit BOX
  // therefore comes from the product.
  Add(*l, {"B", "C2", 6, {}, {}, "", "Y", 4});                           // not stored, its own VAT flag
  l->EndPriceList();
  EXPECT_EQ(Sop(),
            (std::vector<std::string>{kHeader, "L1|A|C1||1|BOX|Y|C|100|1899-12-30", "L1|A|C1|00|7|BOX|Y||0|2030-01-01",
                                      "L1|B|C1||3|BOX|N|C|100|1899-12-30", "L1|B|C1|00|4|BOX|N||0|2030-02-01",
                                      "L1|D|C1||5|KG|N||0|1899-12-30", "L1|B|C2||6|BOX|Y||0|1899-12-30"}));
}

TEST_P(clsOrvPriceListDatabase, AFailingMergeOrSaveCheckNamesTheLineAndWritesNothing) {
  // The blank before the line break belongs to the message.
  const std::string sOtherData = "Product/Customer/Dates combinations overlap with other data \r\n";
  // Dates count at both ends: in the first case two promotions share only 10 January 2031 and
  // still overlap. In the second, the promotion from 15 January 2030 runs into the stored one that
  // ends on the 31st. The last case has a promotion for C with no undated line to go with it.
  const struct {
    eHandleExistingMethod method;
    std::vector<Line> lines;
    std::string description;
    int32_t invalidRow, orInvalidRow;  // two lines that overlap: either may be named
  } cases[] = {
      {eDeleteAll,
       {{"A", "C1", 1, {}, {}, "", "", 1},
        {"A", "C1", 1, D("2031-01-01"), D("2031-01-10"), "", "", 2},
        {"A", "C1", 1, D("2031-01-10"), D("2031-01-20"), "", "", 3}},
       sOtherData + "Price List:L1 Product:A Customer:C1",
       2,
       3},
      {eUpdateRecords,
       {{"A", "C1", 1, D("2031-01-01"), D("2031-01-10"), "", "", 5},
        {"A", "C1", 1, {}, {}, "", "", 4},
        {"C", "C1", 1, {}, {}, "", "", 7},
        {"A", "C1", 1, D("2030-01-15"), D("2030-02-15"), "", "", 6}},
       "Product/Customer/Dates combinations overlap with existing data\r\nPrice List:L1 Product:A "
       "Customer:C1\r\n(Update Mode - Previously saved are not removed)",
       6,
       6},
      // B has no undated sheet line, so its stored rows stay and a sheet promotion may not meet them.
      {eDeleteForProdCust,
       {{"A", "C1", 1, {}, {}, "", "", 1}, {"B", "C1", 1, D("2030-02-10"), D("2030-03-10"), "", "", 9}},
       "Product/Customer/Dates combinations overlap with existing data\r\nPrice List:L1 Product:B "
       "Customer:C1\r\n(Previously saved are kept where the sheet has no record without dates)",
       9,
       9},
      {eDeleteAll,
       {{"A", "C1", 1, {}, {}, "", "", 1}, {"C", "C1", 1, D("2031-01-01"), D("2031-01-10"), "", "", 8}},
       "Promotional dates given but no record without dates found.\r\nPrice List:L1 Product:C Customer:C1",
       8,
       8},
  };
  for (const auto& c : cases) {
    Exec("delete from sop_price_list");
    StoreL1();
    // Taken again for each case, straight after the list is put back, to compare with the table
    // once the save is refused.
    const auto before = Sop();
    auto l = List(eSOPPriceList, "L1");
    Start(*l, c.method);
    // The line numbers need not follow the order of adding: the second case adds 5, 4, 7 and 6.
    // InvalidRow must give the sheet's number and not a position in the array.
    for (const Line& x : c.lines) Add(*l, x);
    // Adding the lines succeeds; these faults show only when the lines are looked at together, or
    // against the stored rows, at the end.
    EXPECT_COM_ERROR(l->EndPriceList(), com::vbObjectError + 7012, c.description);
    EXPECT_TRUE(l->InvalidRow() == c.invalidRow || l->InvalidRow() == c.orInvalidRow)
        << l->InvalidRow() << " " << c.description;
    // Holds for eDeleteAll too: a refused sheet must not cost the user the stored list.
    EXPECT_EQ(Sop(), before);
  }
}

TEST_P(clsOrvPriceListDatabase, MoreDatedRowsThanSequenceNumbersFailBeforeAnythingIsWritten) {
  StoreL1();
  const auto before = Sop();
  // Sequence numbers have two digits, 00 to 99, so 100 dated rows for one product and customer
  // just fit and the 101st has no number left.
  for (const int dated : {100, 101}) {
    auto l = List(eSOPPriceList, "L1");
    Start(*l, eDeleteAll);
    Add(*l, {"A", "C1", 1, {}, {}, "", "", 1});
    for (int i = 0; i < dated; ++i) {
      // One-day promotions on consecutive days never overlap, so the count is the only thing that
      // can be refused.
      const com::Date day = D("2031-01-01").AddDays(i);
      Add(*l, {"A", "C1", 1, day, day, "", "", 10 + i});
    }
    if (dated == 100) {
      l->EndPriceList();
      // The numbers are text, but with two digits each the highest text is also the highest
      // number.
      EXPECT_EQ(TrimRight(Rows("select max(sequence_number) from sop_price_list")[0][0]), "99");
      Exec("delete from sop_price_list");
      // Puts back the rows that the second round compares with its snapshot.
      StoreL1();
      continue;
    }
    EXPECT_COM_ERROR_HAS(l->EndPriceList(), com::vbObjectError + 7012, "Price List:L1 Product:A Customer:C1");
    EXPECT_EQ(l->InvalidRow(), 10 + 100);
    EXPECT_EQ(Sop(), before);
  }
}

TEST_P(clsOrvPriceListDatabase, SequenceNumbersFollowTheStartDates) {
  auto l = List(eSOPPriceList, "L2");
  Start(*l, eDeleteAll);
  // The dated lines are added as March, January, February, with prices that give the expected
  // order: January gets 00, February 01 and March 02. The undated line gets no number.
  Add(*l, {"A", "C1", 4, D("2031-03-01"), D("2031-03-05"), "", "", 1});
  Add(*l, {"A", "C1", 2, D("2031-01-01"), D("2031-01-05"), "", "", 2});
  Add(*l, {"A", "C1", 1, {}, {}, "", "", 3});
  Add(*l, {"A", "C1", 3, D("2031-02-01"), D("2031-02-05"), "", "", 4});
  // Has no customer, so it is listed ahead of A, whose customer is C1.
  Add(*l, {"B", "", 5, {}, {}, "", "", 5});
  l->EndPriceList();
  EXPECT_EQ(Sop(), (std::vector<std::string>{"L2||||0||||0|1899-12-30", "L2|B|||5|BOX|N||0|1899-12-30",
                                             "L2|A|C1||1|EA|N||0|1899-12-30", "L2|A|C1|00|2|EA|N||0|2031-01-01",
                                             "L2|A|C1|01|3|EA|N||0|2031-02-01", "L2|A|C1|02|4|EA|N||0|2031-03-01"}));
}

TEST_P(clsOrvPriceListDatabase, APurchaseListIsSavedUnderItsSupplierOnly) {
  // Two suppliers use the same list code, so the code alone does not identify a purchase list.
  Store(ePOPPriceList, {{"P1", "", "S1", {}, {}, 0, "", "", ""},
                        {"P1", "A", "S1", {}, {}, 1, "EA", "N", "", "C", 100},
                        {"P1", "C", "S1", {}, {}, 1},
                        {"P1", "", "S2", {}, {}, 0, "", "", ""},
                        {"P1", "A", "S2", {}, {}, 9}});
  auto l = List(ePOPPriceList, "P1", "S1");
  std::vector<std::string> asked;
  auto answer = l->PriceListExists.Connect([&](std::string& code, eHandleExistingMethod& m) {
    // Records the method as it arrives, before the answer on the next line replaces it.
    asked.push_back(code + "/" + std::to_string(m));
    m = eUpdateRecords;
  });
  l->StartPriceListEx();
  Add(*l, {"A", "", 2, {}, {}, "", "", 1});
  l->EndPriceList();
  EXPECT_EQ(asked, (std::vector<std::string>{"P1/5"}));
  // Under S1, A takes the new price and keeps its stored group and quantity, and C stays because
  // this is an update. The rows of S2 are as they were.
  EXPECT_EQ(Table("pop_price_list"),
            (std::vector<std::string>{"P1||S1||0||||0|1899-12-30", "P1|A|S1||2|EA|N|C|100|1899-12-30",
                                      "P1|C|S1||1|EA|N||0|1899-12-30", "P1||S2||0||||0|1899-12-30",
                                      "P1|A|S2||9|EA|N||0|1899-12-30"}));
}

TEST_P(clsOrvPriceListDatabase, ADatabaseFailureHalfWayThroughTheSaveLeavesTheStoredList) {
  StoreL1();
  const auto before = Sop();
  // The round with a transaction has to come first: it leaves the stored list whole for the second
  // round, which does not.
  for (const bool transactions : {true, false}) {
    auto failing = std::make_shared<FailingConnection>(m_erp, m_erp->DatabaseKind());
    // While this object lives, anything that asks for a connection by ProgID gets the failing one.
    // That is how the list below gets it, as none is set on it.
    com::ClassRegistry::Override asConnection(contracts::kErpConnectionProgId, [failing] { return failing; });
    // A list that finds its connection by ProgID, as one made by a late-bound client does.
    auto l = std::dynamic_pointer_cast<clsOrvPriceList>(com::CreateObject(kPriceListProgId));
    ASSERT_TRUE(l);
    l->PriceList("L1");
    l->UseTransactions(transactions);
    Start(*l, eUpdateRecords);
    Add(*l, {"A", "C1", 10, {}, {}, "", "", 1});
    Add(*l, {"C", "C1", 11, {}, {}, "", "", 2});
    // Armed only now, so that starting the list and adding the lines cannot use up the count.
    failing->FailInsert(4);  // the header and two lines are in when it breaks
    try {
      l->EndPriceList();
      ADD_FAILURE() << "the save did not fail";
    } catch (const com::Error& e) {
      // The database's own message must survive; the list only adds its procedure and list code to
      // the source.
      EXPECT_EQ(e.Description(), "disk I/O error");
      EXPECT_NE(e.Source().find("EndPriceList of Class Module clsOrvPriceList for price list: L1 Line#:5"),
                std::string::npos)
          << e.Source();
    }
    if (transactions) {
      EXPECT_EQ(Sop(), before);
    } else {
      // Without a transaction nothing is rolled back: what was written before the failure stays.
      EXPECT_EQ(Sop().size(), 3u);
    }
    // Must be harmless after a failed save, as a caller may well cancel once it has seen the
    // error.
    l->CancelPriceList();  // nothing left open to cancel
  }
}

TEST_P(clsOrvPriceListDatabase, StartingAListAsksOnceAboutAnExistingOneAndCancelStopsIt) {
  StoreL1();
  const auto before = Sop();
  auto l = List(eSOPPriceList, "L1");
  int asked = 0;
  auto answer = l->PriceListExists.Connect([&](std::string& code, eHandleExistingMethod& m) {
    ++asked;
    EXPECT_EQ(code, "L1");
    EXPECT_EQ(m, eNoActionRequired);
    // A cancel comes back to the caller of StartPriceListEx as an error, not as a quiet return.
    m = eCancelUpdate;
  });
  EXPECT_COM_ERROR(l->StartPriceListEx(), com::vbObjectError + 7013, "Price List exists");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Sop(), before);

  // A list not stored is not asked about; the header takes the sheet's description and currency.
  auto fresh = List(eSOPPriceList, "NEW");
  fresh->Description("Fresh list");
  fresh->IsDescription(true);
  fresh->CurrencyCode("GBP");
  fresh->IsCurrencyCode(true);
  // Fails the test if the question is raised at all.
  auto never = fresh->PriceListExists.Connect([](std::string&, eHandleExistingMethod&) { FAIL() << "asked"; });
  fresh->StartPriceListEx();
  Add(*fresh, {"A", "C1", 3, {}, {}, "", "", 1});
  fresh->EndPriceList();
  // The empty product code picks the header row, where the description and currency are kept.
  EXPECT_EQ(Rows("select description, currency_code from sop_price_list where price_list = 'NEW' and product_code = "
                 "''")[0],
            (std::vector<std::string>{"Fresh list", "GBP"}));
}

TEST_P(clsOrvPriceListDatabase, AStoredHeaderKeepsItsDescriptionAndCurrencyAndReadsBack) {
  Store(eSOPPriceList, {{"L3", "", "", {}, {}, 0, "", "", ""}});
  // Set by statement because Store writes neither column.
  Exec("update sop_price_list set description = 'Kept', currency_code = 'GBP' where price_list = 'L3'");
  auto l = List(eSOPPriceList, "L3");
  // Even replacing the whole list keeps the header's description and currency when the sheet gives
  // none.
  Start(*l, eDeleteAll);
  Add(*l, {"A", "C1", 3, {}, {}, "", "", 1});
  l->EndPriceList();
  // A new object, so what it returns must have come from the table.
  auto back = List(eSOPPriceList, "L3");
  back->ReadFromData();
  EXPECT_EQ(back->Description(), "Kept");
  EXPECT_EQ(back->CurrencyCode(), "GBP");

  // L3 is stored as a sales list only, and a purchase list of the same code must not find it.
  auto missing = List(ePOPPriceList, "L3", "S1");
  EXPECT_COM_ERROR(missing->ReadFromData(), com::vbObjectError, "Price List: L3 not found");
}

TEST_P(clsOrvPriceListDatabase, HeaderChecksRefuseAnUnknownSupplierOrCurrency) {
  auto pop = List(ePOPPriceList, "P9", "S9");
  EXPECT_COM_ERROR_HAS(pop->StartPriceListEx(), contracts::erpErr::UnknownSupplier, "S9");
  auto sop = List(eSOPPriceList, "L9");
  // The code is checked although IsCurrencyCode was not set.
  sop->CurrencyCode("XXX");
  EXPECT_COM_ERROR_HAS(sop->StartPriceListEx(), contracts::erpErr::UnknownCurrency, "XXX");
  // The same object is started again, so a refused start must not leave it unusable.
  sop->CurrencyCode("");
  sop->StartPriceListEx();  // a blank currency is not checked
}

TEST_P(clsOrvPriceListDatabase, LineChecks) {
  auto l = List(eSOPPriceList, "L1");
  // One detail object serves all the cases, so a customer name left over from an earlier case
  // would show up in a later one.
  clsOrvPriceListDetail& d = *l->OrvPriceListDetail();
  // The expected names show the order of the checks. With no product the name stays empty although
  // C1 is given, so the product is checked before the customer is read. With a bad VAT flag or
  // unit the name is already there, so those checks come later.
  const struct {
    std::string product, customer, vat, unit;
    bool hasProduct;
    int32_t number;
    std::string description;  // contained in the error's; empty: passes
    std::string customerName;
  } cases[] = {
      {"A", "C1", "y", "BOX", true, 0, "", "First Ltd"},
      {"A", "", "", "", true, 0, "", ""},
      {"A", "C1", "", "", false, com::vbObjectError + 7003, "Product code missing", ""},
      {"A", "C9", "", "", true, contracts::erpErr::UnknownCustomer, "C9", ""},
      {"A", "C1", "X", "", true, com::vbObjectError + 7009, "Invalid VatIndicator", "First Ltd"},
      {"A", "C1", "N", "BOXX", true, contracts::erpErr::UnknownUnit, "BOXX", "First Ltd"},
  };
  for (const auto& c : cases) {
    d.ProductCode(c.product);
    // The flag decides that a product is missing; the code itself is still "A" in that case.
    d.IsProductCode(c.hasProduct);
    d.Customer(c.customer);
    d.VATIndicator(c.vat);
    d.IsVatIndicator(!c.vat.empty());
    d.UnitCode(c.unit);
    d.IsUnitCode(!c.unit.empty());
    if (c.number == 0) {
      d.Validate();
      EXPECT_EQ(d.ProductDescription(), "Apple");
    } else {
      EXPECT_COM_ERROR_HAS(d.Validate(), c.number, c.description);
    }
    EXPECT_EQ(d.CustomerName(), c.customerName) << c.customer;
  }
  EXPECT_EQ(d.VATIndicator(), "N");  // an absent flag became "N" before the unit was refused
}

TEST_P(clsOrvPriceListDatabase, TheMissingProductPolicy) {
  // Policy 2 refuses an unknown product without asking, even where the handler would have agreed.
  // Policy 1 raises the event and follows the answer. Policy 0 takes the product unasked, and so
  // does 7 in the purchase case.
  const struct {
    eOrvPriceMode mode;
    int policy;
    bool answer;
    int expectedEvents;
    bool accepted;
  } cases[] = {
      {eSOPPriceList, 2, true, 0, false}, {eSOPPriceList, 1, false, 1, false}, {eSOPPriceList, 1, true, 1, true},
      {eSOPPriceList, 0, false, 0, true}, {ePOPPriceList, 2, true, 0, false},  {ePOPPriceList, 7, false, 0, true},
  };
  for (const auto& c : cases) {
    // Sales and purchase lists have separate settings. The setting is changed before the list is
    // made because Policy replaces the connection.
    Policy(c.mode == eSOPPriceList ? "SopProductCheck" : "PopProductCheck", c.policy);
    auto l = List(c.mode, "L1", "S1");
    clsOrvPriceListDetail& d = *l->OrvPriceListDetail();
    int events = 0;
    auto handler = d.ProductMissingWarning.Connect([&](std::string& code, bool& bContinue) {
      ++events;
      EXPECT_EQ(code, "ZZ");
      // Arrives as false, so a handler that leaves it alone declines the product.
      EXPECT_FALSE(bContinue);
      bContinue = c.answer;
    });
    // Reads a known product first, so that there is a description which the unknown code must
    // clear.
    d.ProductCode("A");
    EXPECT_TRUE(d.ValidateProductCode());
    d.ProductCode("ZZ");
    d.IsProductCode(true);
    EXPECT_EQ(d.ValidateProductCode(), c.accepted) << c.policy;
    EXPECT_EQ(events, c.expectedEvents) << c.policy;
    if (c.accepted) {
      EXPECT_EQ(d.ProductDescription(), "");  // not the description of the code read before
    } else {
      // ValidateProductCode only returns false for a refused code; this caller turns that into the
      // error.
      EXPECT_COM_ERROR(d.ValidateProductCustomer(), com::vbObjectError, "Product/Service code ZZ not found");
    }
  }
}

TEST_P(clsOrvPriceListDatabase, AWholeUploadDrivenByMemberName) {
  StoreL1();
  auto list = com::CreateObject(kPriceListProgId);
  // Set passes an object and Let a plain value. The pointer is first cast to the contract's type,
  // so the variant holds the interface and not the fixture's own class.
  list->Set("SageConnection", com::Variant(std::static_pointer_cast<contracts::ErpConnection>(m_erp)));
  list->Let("PriceMode", com::Variant(int32_t{eSOPPriceList}));
  list->Let("PriceList", com::Variant("L1"));
  std::vector<std::string> asked;
  // The event is connected by name through this interface, as a client that knows nothing of the
  // C++ class has to do.
  auto source = std::dynamic_pointer_cast<com::EventSource>(list);
  ASSERT_TRUE(source);
  auto answer = source->ConnectEvent("PriceListExists", [&](com::Args a) {
    asked.push_back(a[0].ToString() + "/" + a[1].ToString());
    // Writing to the argument is how a late-bound handler answers; the list reads it once the
    // event returns.
    a[1] = com::Variant(int32_t{eDeleteForProdCust});
  });
  list->Call("StartPriceListEx");
  auto detail = list->Get("OrvPriceListDetail").As<com::Dispatch>();
  ASSERT_TRUE(detail);
  // The answer given to the list must reach its detail object, which applies it to the lines added
  // next.
  EXPECT_EQ(detail->Get("HandleExistingMethod").ToLong(), eDeleteForProdCust);
  // A null start or end stands for no date. Unit and VAT flag are left unset, so the saved rows
  // show the product's EA and the default "N".
  auto line = [&](const char* product, double price, const char* start, const char* end, int32_t lineNum) {
    detail->Let("ProductCode", com::Variant(product));
    detail->Let("IsProductCode", com::Variant(true));
    detail->Let("Customer", com::Variant("C1"));
    detail->Let("price", com::Variant(price));
    detail->Let("IsPrice", com::Variant(true));
    detail->Let("StartDate", start ? com::Variant(D(start)) : com::Variant(com::Date()));
    detail->Let("EndDate", end ? com::Variant(D(end)) : com::Variant(com::Date()));
    detail->Let("IsStartDate", com::Variant(start != nullptr));
    detail->Call("AddPriceToArray", {com::Variant(true), com::Variant(lineNum)});
  };
  line("A", 10, nullptr, nullptr, 3);
  // A now has an undated line as well as a promotion, so both of its stored rows go. B is not on
  // the sheet and keeps its own.
  line("A", 8, "2032-01-01", "2032-01-31", 4);
  list->Call("EndPriceList");
  EXPECT_EQ(asked, (std::vector<std::string>{"L1/5"}));
  EXPECT_EQ(Sop(),
            (std::vector<std::string>{kHeader, "L1|A|C1||10|EA|N||0|1899-12-30", "L1|A|C1|00|8|EA|N||0|2032-01-01",
                                      "L1|B|C1||3|BOX|N|C|100|1899-12-30", "L1|B|C1|00|4|BOX|N||0|2030-02-01"}));
  // Stays 0 when no line was refused.
  EXPECT_EQ(list->Get("InvalidRow").ToLong(), 0);
}

// Runs every test above once for each database provider.
INSTANTIATE_FOR_PROVIDERS(clsOrvPriceListDatabase);

}  // namespace
}  // namespace OrvPriceListEx
