// The price-list record's statements and the download queries, run for real on both providers
// against the ERP schema; the Oracle forms are checked as the text the statements were given.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/contracts/ErpErrors.h"
#include "engine/data/clsPriceListD.h"
#include "platform/ado/AdoConstants.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ErrorTrail.h"

namespace OrvPriceListEx {
namespace {

using Table = std::vector<std::vector<std::string>>;

// The parse result is dereferenced unchecked, so pass a valid ISO date.
com::Date D(const char* iso) { return *com::Date::FromIso(iso); }
// Spells out the padding inside the expected array keys, where a product takes 20 characters and a
// customer 8.
std::string Sp(size_t n) { return std::string(n, ' '); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives the tests a record object in a chosen mode, a short way to store rows through it, and a
// plain SQL view of what was stored. Expected values are mostly read back with SQL, so that an
// error in the record's reading code cannot hide one in its writing code.
class clsPriceListDDatabase : public testsupport::ErpFixture {
 protected:
  // Makes a fresh record on the given connection, or on the fixture's when none is given. The mode
  // is set here, before any statement is prepared, because a prepared insert keeps the table it
  // was made for.
  std::shared_ptr<clsPriceListD> List(eOrvPriceMode mode, std::shared_ptr<contracts::ErpConnection> c = nullptr) {
    auto o = std::make_shared<clsPriceListD>();
    o->PriceMode(mode);
    o->SageConnection(c ? c : m_erp);
    return o;
  }

  // The values of one stored row, with defaults so that a test names only the fields it is about.
  // A row with just list, product and customer is an undated one at price 1, unit EA, VAT flag N.
  struct Row {
    std::string list, product, customer;
    // Left out, both dates are the zero date, which SQL shows as 1899-12-30 and the record reports
    // through IsZero.
    com::Date start{}, end{};
    double price = 1, newPrice = 0;
    std::string unit = "EA", vat = "N", seq = "", description = "", currency = "";
  };

  void Insert(clsPriceListD& o, const Row& r) {
    // Initialise comes first because the same object is used for row after row. Row has no
    // unit_code_group or unit_qty_per_price, so these two are stored as Initialise leaves them,
    // empty and 0.
    o.Initialise();
    o.price_list(r.list);
    o.product_code(r.product);
    o.customer_code(r.customer);
    o.price_start_date(r.start);
    o.price_end_date(r.end);
    o.price(r.price);
    o.new_price(r.newPrice);
    o.unit_code(r.unit);
    o.vat_inclusive_flag(r.vat);
    o.sequence_number(r.seq);
    o.Description(r.description);
    o.currency_code(r.currency);
    o.InsertRow();
  }
  void Insert(eOrvPriceMode mode, const std::vector<Row>& rows) {
    // One record stores all the rows, so from the second row on they go through an insert that is
    // already prepared.
    auto o = List(mode);
    for (const Row& r : rows) Insert(*o, r);
  }
  // A header row: the stored empty product code, description and currency.
  Row Header(const std::string& list, const std::string& supplier, const std::string& description) {
    Row r;
    r.list = list;
    // In a purchase list the header belongs to a supplier, held in the customer column; sales
    // tests pass an empty text.
    r.customer = supplier;
    r.description = description;
    r.currency = "GBP";
    r.price = 0;
    r.unit = "";
    r.vat = "";
    return r;
  }

  Table Stored(const std::string& table) {
    // The order is spelled out because a query without one promises none. An empty product code
    // sorts first, so a header stands before its customer's detail rows.
    return (this->Rows("select price_list, product_code, customer_code, price, new_price from " + table +
                       " order by price_list, customer_code, product_code, price_start_date"));
  }
};

// ---- record and table statements -----------------------------------------------------------

TEST_P(clsPriceListDDatabase, InsertRowStoresEveryColumnAndReadDetailReadsItBack) {
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->product_code("P1");
  o->customer_code("C1");
  o->currency_code("GBP");
  o->Description("Spring offer  ");
  o->price(12.5);
  o->new_price(13.75);
  o->price_start_date(D("2014-01-01"));
  o->price_end_date(D("2014-01-31"));
  o->sequence_number("00");
  o->unit_code("BOX");
  o->unit_code_group("A");
  o->unit_qty_per_price(6);
  o->vat_inclusive_flag("Y");
  o->InsertRow();

  EXPECT_EQ(Rows("select currency_code, customer_code, description, new_price, price, price_end_date, price_list,"
                 " price_start_date, product_code, sequence_number, unit_code, unit_code_group, unit_qty_per_price,"
                 " vat_inclusive_flag from sop_price_list"),
            (Table{{"GBP", "C1", "Spring offer  ", "13.75", "12.5", "2014-01-31", "L1", "2014-01-01", "P1", "00", "BOX",
                    "A", "6", "Y"}}));

  auto r = List(eSOPPriceList);
  // ReadDetail finds its row by list, product and customer, so these three must be set before the
  // call.
  r->price_list("L1");
  r->product_code("P1");
  r->customer_code("C1");
  r->ReadDetail();
  // The insert has no column for this flag, so reading the row cannot bring it back. It is set
  // alike on both records to keep it out of the comparison.
  r->IsPrice(true);
  o->IsPrice(true);
  EXPECT_EQ(r->ContentsString(), o->ContentsString());
  EXPECT_EQ(r->Description(), "Spring offer  ");  // not trimmed
  EXPECT_EQ(r->unit_code_group(), "A");
  EXPECT_EQ(r->unit_qty_per_price(), 6);
  EXPECT_EQ(r->currency_code(), "GBP");
}

// One record inserted again and again sets only what changed: each row must still store its own
// values when a field changes, comes back to an earlier value, or follows a refused one.
TEST_P(clsPriceListDDatabase, EachInsertStoresTheRecordAsItStandsThen) {
  auto o = List(eSOPPriceList);
  // The second row changes almost every field, the third keeps customer, start date, price, unit
  // and VAT flag but changes product, end date, new price and sequence, and the fourth goes back
  // to the first. A value wrongly taken as unchanged would show up in one of them.
  const std::vector<Row> rows = {
      {"L1", "P1", "C1"},
      {"L1", "P1", "C2", D("2014-01-01"), D("2014-01-31"), 2.5, 3, "BOX", "Y", "00"},
      {"L1", "P2", "C2", D("2014-01-01"), D("2014-02-28"), 2.5, 0, "BOX", "Y", "01"},
      {"L1", "P1", "C1"},  // every field back to the first row's
  };
  for (const Row& r : rows) Insert(*o, r);
  Row refused = rows[0];
  refused.unit = "TOOLONGUNIT";
  // The refused row stores nothing: the two equal P1, C1 rows expected below come from the first
  // and the last of the rows above. It also shows that the table takes two rows with the same key
  // fields.
  EXPECT_THROW(Insert(*o, refused), com::Error);
  Insert(*o, {"L1", "P3", "C1"});  // the unit the refused row would have replaced

  EXPECT_EQ(Rows("select product_code, customer_code, price_start_date, price_end_date, price, new_price, unit_code,"
                 " vat_inclusive_flag, sequence_number from sop_price_list"
                 " order by product_code, customer_code, price_start_date, price_end_date"),
            (Table{{"P1", "C1", "1899-12-30", "1899-12-30", "1", "0", "EA", "N", ""},
                   {"P1", "C1", "1899-12-30", "1899-12-30", "1", "0", "EA", "N", ""},
                   {"P1", "C2", "2014-01-01", "2014-01-31", "2.5", "3", "BOX", "Y", "00"},
                   {"P2", "C2", "2014-01-01", "2014-02-28", "2.5", "0", "BOX", "Y", "01"},
                   {"P3", "C1", "1899-12-30", "1899-12-30", "1", "0", "EA", "N", ""}}));
}

// The statements' commands, kept as the component hands them out.
struct CommandLog {
  // An entry is added whenever a statement is asked for its command, so the last one is the
  // command most recently handed out.
  std::vector<std::shared_ptr<ado::Command>> commands;
};
// Lets a test reach the very command objects the record works with. The text log the base class
// needs is made here and not looked at.
class CommandKeepingStatement : public testsupport::RecordingStatement {
 public:
  explicit CommandKeepingStatement(std::shared_ptr<CommandLog> log)
      : RecordingStatement(std::make_shared<testsupport::StatementLog>()), m_log(std::move(log)) {}
  // The pointer is shared, not copied: a parameter changed through the log is changed for the
  // record as well.
  std::shared_ptr<ado::Command> Command() override {
    auto command = RecordingStatement::Command();
    m_log->commands.push_back(command);
    return command;
  }

 private:
  std::shared_ptr<CommandLog> m_log;
};

TEST_P(clsPriceListDDatabase, AnInsertSetsAgainWhatOthersChangedAndStoresAllOnAnotherConnection) {
  auto log = std::make_shared<CommandLog>();
  // The override holds while guard lives and must stand before the record creates its statements,
  // since these are made by ProgID.
  com::ClassRegistry::Override guard(contracts::kErpStatementProgId,
                                     [log] { return std::make_shared<CommandKeepingStatement>(log); });
  auto o = List(eSOPPriceList);
  Insert(*o, {"L1", "P1", "C1"});
  ASSERT_FALSE(log->commands.empty());
  // A caller that sets the insert's parameters itself between two rows.
  log->commands.back()->Parameters("unit_code").Value(std::string("ZZ"));
  log->commands.back()->Parameters("price").Value(com::Variant(9.0));
  // P2 has the same unit EA and price 1 as P1. A record that compared only with its own last row
  // would skip both fields and store the ZZ and 9 set above.
  Insert(*o, {"L1", "P2", "C1"});
  // The same record on another connection, whose database has none of the values bound yet.
  o->SageConnection(Connect());
  Insert(*o, {"L1", "P2", "C1", {}, {}, 1, 0, "EA", "N", ""});
  // Both connections reach the same test database, so P2 is there twice, once from each.
  EXPECT_EQ(Rows("select product_code, price, unit_code, vat_inclusive_flag from sop_price_list order by product_code"),
            (Table{{"P1", "1", "EA", "N"}, {"P2", "1", "EA", "N"}, {"P2", "1", "EA", "N"}}));
}

TEST_P(clsPriceListDDatabase, ReadDetailCutsTrailingSpacesAndTakesNullsAsEmpty) {
  // Written in plain SQL to get Nulls and a padded currency code into the row. The two date
  // columns are not named at all and must read as the zero date.
  Exec(
      "insert into sop_price_list (price_list, product_code, customer_code, currency_code, description,"
      " sequence_number, unit_code, unit_code_group, vat_inclusive_flag, price, new_price, unit_qty_per_price)"
      " values ('L1', 'P1', 'C1', 'GB ', NULL, NULL, NULL, 'A', 'N', 2, 0, 1)");
  auto r = List(eSOPPriceList);
  r->price_list("L1");
  r->product_code("P1");
  r->customer_code("C1");
  // Set beforehand to show that a Null overwrites the field with empty text and does not leave the
  // old value standing.
  r->unit_code("stale");
  r->ReadDetail();
  EXPECT_EQ(r->currency_code(), "GB");
  EXPECT_EQ(r->Description(), "");
  EXPECT_EQ(r->sequence_number(), "");
  EXPECT_EQ(r->unit_code(), "");
  EXPECT_TRUE(r->price_start_date().IsZero());
  EXPECT_EQ(r->price(), 2);
}

TEST_P(clsPriceListDDatabase, NullsWrittenByAnotherProgramReadAsEmptyTextAndZero) {
  // Another program's table, where every column but the list code may hold Null.
  Exec("drop table sop_price_list");
  Exec(
      "create table sop_price_list (currency_code varchar(3), customer_code varchar(8), description varchar(20),"
      " new_price double precision, price double precision, price_end_date date, price_list varchar(3) not null,"
      " price_start_date date, product_code varchar(20), sequence_number varchar(2), unit_code varchar(6),"
      " unit_code_group varchar(1), unit_qty_per_price double precision, vat_inclusive_flag varchar(1))");
  // The empty product code makes this the header row; the next one, with P1, is a detail row.
  Exec("insert into sop_price_list (price_list, product_code, customer_code) values ('L1', '', '')");
  Exec("insert into sop_price_list (price_list, product_code, customer_code) values ('L1', 'P1', '')");

  auto header = List(eSOPPriceList);
  header->price_list("L1");
  ASSERT_TRUE(header->ReadHeader());
  EXPECT_EQ(header->Description(), "");
  EXPECT_EQ(header->currency_code(), "");

  auto detail = List(eSOPPriceList);
  detail->price_list("L1");
  detail->product_code("P1");
  detail->customer_code("");
  // The 9 must give way to 0, so a Null price cannot be mistaken for one that was not read.
  detail->price(9);
  detail->ReadDetail();
  EXPECT_EQ(detail->price(), 0);
  EXPECT_EQ(detail->new_price(), 0);
  EXPECT_EQ(detail->unit_qty_per_price(), 0);
  EXPECT_EQ(detail->vat_inclusive_flag(), "");
  EXPECT_EQ(detail->unit_code_group(), "");

  auto loader = List(eSOPPriceList);
  loader->price_list("L1");
  loader->LoadPriceListDetailToXArray();
  // One row of the two: the header stays out of the detail array. Columns 1, 2 and 4 checked below
  // are price, new price and VAT flag.
  ASSERT_EQ(loader->XArrayRowCount(), 1);
  EXPECT_EQ(loader->XArray()->Value(0, 1).ToDouble(), 0);
  EXPECT_EQ(loader->XArray()->Value(0, 2).ToDouble(), 0);
  EXPECT_EQ(loader->XArray()->Value(0, 4), com::Variant(""));

  auto lists = List(eSOPPriceList);
  lists->LoadPriceListHeaderToXArray();
  ASSERT_EQ(lists->XArrayRowCount(), 1);
  EXPECT_EQ(lists->XArray()->Value(0, 1), com::Variant("")) << "a Null description is the empty text";
}

TEST_P(clsPriceListDDatabase, ReadDetailOfAMissingRowFailsAndLeavesTheRecord) {
  Insert(eSOPPriceList, {{"L1", "P1", "C1"}});
  auto r = List(eSOPPriceList);
  r->price_list("L1");
  r->product_code("P1");
  r->customer_code("C2");
  // A value to lose: the failing read must not clear or overwrite it, as the check after the catch
  // shows.
  r->price(4);
  try {
    r->ReadDetail();
    FAIL() << "found a row that is not there";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError);
    EXPECT_EQ(e.Description(), "Price list not fouund for price list L1, product P1, customer C2");
    EXPECT_TRUE(testsupport::HasTrail(e.Source(), "", {"clsPriceListD.ReadDetail"}));
  }
  EXPECT_EQ(r->price(), 4);
  EXPECT_EQ(r->customer_code(), "C2");
}

TEST_P(clsPriceListDDatabase, TooLongValueIsRefusedNeverCut) {
  auto o = List(eSOPPriceList);
  try {
    Insert(*o, {"L1", "P1234567890123456789X", "C1"});
    FAIL() << "a 21-character product was taken";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::DataOverflow);
    EXPECT_TRUE(Contains(e.Description(), "product_code")) << e.Description();
    // Contexts are added from the innermost procedure outwards, so the last one is the method the
    // test called.
    EXPECT_EQ(testsupport::ParseErrorTrail(e.Source()).procedures.back(), "clsPriceListD.InsertRow") << e.Source();
  }
  // The value is refused before a row is written; a cut product code could otherwise be stored
  // under another product's key.
  EXPECT_TRUE(Rows("select * from sop_price_list").empty());
}

TEST_P(clsPriceListDDatabase, UpdateDetailChangesEveryRowOfTheProductAndCustomer) {
  // The first three rows share list, product and customer and differ in their dates; the last two
  // differ in customer or list and must stay as they are.
  Insert(eSOPPriceList, {{"L1", "P1", "C1"},
                         {"L1", "P1", "C1", D("2014-01-01"), D("2014-01-31")},
                         {"L1", "P1", "C1", D("2014-02-01"), D("2014-02-28")},
                         {"L1", "P1", "C2"},
                         {"L2", "P1", "C1"}});
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->product_code("P1");
  o->customer_code("C1");
  o->price(9);
  o->new_price(8);
  o->unit_code("BOX");
  o->vat_inclusive_flag("Y");
  // The dates are not part of the condition, so one call gives the undated, the January and the
  // February row the same price 9, new price 8, unit and flag. Do not use it to change a single
  // date range.
  o->UpdateDetail();
  EXPECT_EQ(Rows("select price_list, customer_code, price, new_price, unit_code, vat_inclusive_flag"
                 " from sop_price_list order by price_list, customer_code, price_start_date"),
            (Table{{"L1", "C1", "9", "8", "BOX", "Y"},
                   {"L1", "C1", "9", "8", "BOX", "Y"},
                   {"L1", "C1", "9", "8", "BOX", "Y"},
                   {"L1", "C2", "1", "0", "EA", "N"},
                   {"L2", "C1", "1", "0", "EA", "N"}}));
}

TEST_P(clsPriceListDDatabase, WholeListConditionInSalesMode) {
  Insert(eSOPPriceList, {Header("L1", "", "First"), {"L1", "P1", "C1"}, {"L1", "P2", "C2"}, {"L2", "P1", "C1"}});
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->customer_code("C9");  // not part of a sales list's condition
  EXPECT_TRUE(o->CheckIfPriceListExists());
  // Takes the header and the rows of both customers, C1 and C2, and leaves list L2 alone.
  o->RemovePriceList();
  EXPECT_FALSE(o->CheckIfPriceListExists());
  EXPECT_EQ(Stored("sop_price_list"), (Table{{"L2", "P1", "C1", "1", "0"}}));
}

TEST_P(clsPriceListDDatabase, WholeListConditionInPurchaseModeIsTheSuppliersList) {
  // Two suppliers each have a list called L1, so in this mode a list is identified by its code and
  // supplier together.
  Insert(ePOPPriceList,
         {Header("L1", "S1", "Own"), {"L1", "P1", "S1"}, Header("L1", "S2", "Other"), {"L1", "P1", "S2"}});
  auto o = List(ePOPPriceList);
  o->price_list("L1");
  o->customer_code("S1");
  EXPECT_TRUE(o->CheckIfPriceListExists());
  o->RemovePriceList();
  EXPECT_FALSE(o->CheckIfPriceListExists());
  o->customer_code("S2");
  EXPECT_TRUE(o->CheckIfPriceListExists());
  // Only S1's header and detail row went; a delete by list code alone would have emptied the
  // table.
  EXPECT_EQ(Stored("pop_price_list"), (Table{{"L1", "", "S2", "0", "0"}, {"L1", "P1", "S2", "1", "0"}}));
  // Code L1 is still in the table, but not for S3, so the list does not exist for that supplier.
  o->customer_code("S3");
  EXPECT_FALSE(o->CheckIfPriceListExists());
}

TEST_P(clsPriceListDDatabase, ReadHeaderAndUpdateHeader) {
  Insert(eSOPPriceList, {Header("L1", "", "Spring"), {"L1", "P1", "C1"}, {"L2", "P1", "C1"}});
  Insert(ePOPPriceList, {Header("L1", "S1", "Own"), Header("L1", "S2", "Other")});

  auto sales = List(eSOPPriceList);
  sales->price_list("L2");
  EXPECT_FALSE(sales->ReadHeader());  // detail rows but no header row
  sales->price_list("L1");
  ASSERT_TRUE(sales->ReadHeader());
  EXPECT_EQ(sales->Description(), "Spring");
  EXPECT_EQ(sales->currency_code(), "GBP");
  sales->Description("Summer");
  sales->currency_code("EUR");
  // The update matches the row with the empty product code, so P1 in the same list keeps its empty
  // description and currency.
  sales->UpdateHeader();

  auto purchase = List(ePOPPriceList);
  purchase->price_list("L1");
  // The supplier picks between the two headers of L1. Without it in the condition, Own could be
  // read or overwritten in place of Other.
  purchase->customer_code("S2");
  ASSERT_TRUE(purchase->ReadHeader());
  EXPECT_EQ(purchase->Description(), "Other");
  purchase->Description("Renamed");
  purchase->currency_code("USD");
  purchase->UpdateHeader();

  EXPECT_EQ(Rows("select price_list, product_code, customer_code, description, currency_code from sop_price_list"
                 " order by price_list, product_code"),
            (Table{{"L1", "", "", "Summer", "EUR"}, {"L1", "P1", "C1", "", ""}, {"L2", "P1", "C1", "", ""}}))
      << "the detail rows of the list keep their values";
  EXPECT_EQ(Rows("select customer_code, description, currency_code from pop_price_list order by customer_code"),
            (Table{{"S1", "Own", "GBP"}, {"S2", "Renamed", "USD"}}));
}

TEST_P(clsPriceListDDatabase, PriceModeChangedAfterTheFirstInsertKeepsTheFirstTable) {
  auto o = List(eSOPPriceList);
  Insert(*o, {"L1", "P1", "C1"});
  o->PriceMode(ePOPPriceList);
  EXPECT_EQ(o->TableName(), "pop_price_list");
  // The insert was prepared with the sales table's name at the first row and is used again, so P2
  // goes to sop_price_list although TableName already answers pop_price_list. To write to the
  // other table, make a new record.
  Insert(*o, {"L1", "P2", "C1"});
  EXPECT_EQ(Rows("select product_code from sop_price_list order by product_code"), (Table{{"P1"}, {"P2"}}));
  EXPECT_TRUE(Rows("select * from pop_price_list").empty());
}

TEST_P(clsPriceListDDatabase, StatementsArePreparedOnceWithTheirTexts) {
  auto log = std::make_shared<testsupport::StatementLog>();
  // The guard must outlive the calls below; once it is gone, new statements are no longer recorded
  // ones.
  auto guard = RecordStatements(log);
  auto o = List(ePOPPriceList);
  Insert(*o, {"L1", "P1", "S1"});
  Insert(*o, {"L1", "P2", "S1"});
  o->price_list("L1");
  o->customer_code("S1");
  o->UpdateDetail();
  o->UpdateDetail();
  o->UpdateHeader();
  o->ReadOverlappingDates();
  o->ReadOverlappingDates();
  // Four texts for seven calls: a repeated call binds new values to the text already set. The
  // texts are compared character for character, double spaces included, so a change in their
  // layout fails here too.
  EXPECT_EQ(
      log->texts_set,
      (std::vector<std::string>{
          "INSERT INTO pop_price_list ( currency_code,customer_code,description,new_price,price,price_end_date,"
          "price_list,price_start_date,product_code,sequence_number,unit_code,unit_code_group,"
          "unit_qty_per_price,vat_inclusive_flag) VALUES ( ?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          "update  pop_price_list set price = ?, new_price=?, unit_code = ?, vat_inclusive_flag = ?  where "
          "price_list=? and product_code = ? and  customer_code = ?",
          "update  pop_price_list set description = ?, currency_code = ?  where price_list=? and product_code = "
          "'' and  customer_code = ?",
          "select * from pop_price_list where price_list = ? and product_code = ? and customer_code=? and not "
          "(price_start_date = ? and price_end_date = ? ) and ((price_start_date >= ? and price_start_date <= ?)"
          " or (price_end_date >= ? and price_end_date <=?) or (price_start_date <= ? and price_end_date >=?))"}));
  // Two inserts, two detail updates, one header update and two overlap reads make 7 runs.
  EXPECT_EQ(log->texts_run.size(), 7U);
}

TEST_P(clsPriceListDDatabase, SalesHeaderUpdateMatchesTheEmptyCustomer) {
  auto log = std::make_shared<testsupport::StatementLog>();
  auto guard = RecordStatements(log);
  Insert(eSOPPriceList, {Header("L1", "", "Spring")});
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->Description("Autumn");
  o->UpdateHeader();
  // The insert of the header row above is in the log as well, so the update is the last text. Here
  // the customer is the literal empty text, while the purchase form binds the supplier as a
  // parameter.
  EXPECT_EQ(log->texts_set.back(),
            "update  sop_price_list set description = ?, currency_code = ?  where price_list=? and product_code = '' "
            "and  customer_code = ''");
  EXPECT_EQ(Rows("select description from sop_price_list"), (Table{{"Autumn"}}));
}

TEST_P(clsPriceListDDatabase, RemovePriceListFailureNamesListModeAndStatement) {
  auto o = List(ePOPPriceList);
  o->price_list("L1");
  o->customer_code("S123456789");  // longer than the supplier code's parameter
  try {
    o->RemovePriceList();
    FAIL() << "a 10-character supplier was taken";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::DataOverflow);
    // The search from the end cuts off whatever inner procedures added and leaves this method's
    // own context. Besides the name it carries the list, the mode as a number (1 for the purchase
    // list) and the delete text, so the failure can be traced to its statement.
    EXPECT_EQ(e.Source().substr(e.Source().rfind("RemovePriceList")),
              "RemovePriceList of Class Module clsPriceListD for price list:L1 using mode:1 using delete:(delete from "
              "pop_price_list where price_list = ? and customer_code = ?) Line#:3");
  }
}

TEST_P(clsPriceListDDatabase, ExistenceCheckFailsWithoutLineAndAnUnsetConnectionFailsOnFirstUse) {
  auto o = List(eSOPPriceList);
  o->price_list("L123");  // longer than the list code's parameter
  try {
    o->CheckIfPriceListExists();
    FAIL() << "a 4-character list code was taken";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::DataOverflow);
    // The last line of the trail is this method's context, and it ends without a Line# part.
    EXPECT_EQ(e.Source().substr(e.Source().rfind('\n') + 1), "CheckIfPriceListExists of Class Module clsPriceListD");
    // With position 0, rfind matches at the very start or not at all, so this checks that no line
    // prefix was put in front.
    EXPECT_EQ(e.Source().rfind("Line No.: ", 0), std::string::npos) << e.Source();
  }

  // Without a connection given, the object makes an unopened one of the component's.
  clsPriceListD unset;
  unset.price_list("L1");
  try {
    unset.InsertRow();
    FAIL() << "inserted without a connection";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), contracts::erpErr::NotConnected);
    const auto procedures = testsupport::ParseErrorTrail(e.Source()).procedures;
    // The iterator end() - 2 below needs two entries, so the test has to stop here when there are
    // fewer.
    ASSERT_GE(procedures.size(), 2U) << e.Source();
    // The innermost comes first: the missing connection is noticed while the insert is being
    // prepared, before a value is bound.
    EXPECT_EQ(std::vector<std::string>(procedures.end() - 2, procedures.end()),
              (std::vector<std::string>{"clsPriceListD.PrepareInsertStatement", "clsPriceListD.InsertRow"}))
        << e.Source();
  }
}

// ---- overlaps against the stored rows -------------------------------------------------------

TEST_P(clsPriceListDDatabase, ReadOverlappingDatesAgainstStoredRows) {
  // C1 has an undated row, January and March; C2 has February. The undated row lies in 1899 and so
  // overlaps none of the ranges asked for.
  Insert(eSOPPriceList, {{"L1", "P1", "C1"},
                         {"L1", "P1", "C1", D("2014-01-01"), D("2014-01-31")},
                         {"L1", "P1", "C1", D("2014-03-01"), D("2014-03-31")},
                         {"L1", "P1", "C2", D("2014-02-01"), D("2014-02-28")}});
  // A stored range counts when its start or its end lies in the range asked for, bounds included,
  // or when it encloses that range. 31 January to 15 February meets January through its end; 10 to
  // 20 January is enclosed by it; February to April holds the start of March. A stored row with
  // exactly the same two dates is left out, so a record does not overlap itself.
  const struct {
    const char* what;
    const char* customer;
    com::Date start, end;
    bool expected;
  } cases[] = {
      {"shares the last day of January", "C1", D("2014-01-31"), D("2014-02-15"), true},
      {"February lies between", "C1", D("2014-02-01"), D("2014-02-28"), false},
      {"identical range excepted", "C1", D("2014-01-01"), D("2014-01-31"), false},
      {"inside January", "C1", D("2014-01-10"), D("2014-01-20"), true},
      {"contains March", "C1", D("2014-02-01"), D("2014-04-30"), true},
      {"another customer's February", "C2", D("2014-01-15"), D("2014-01-20"), false},
      {"another customer's February, overlapping", "C2", D("2014-02-20"), D("2014-03-10"), true},
  };
  auto o = List(eSOPPriceList);
  // The fields are set afresh in each round because one record, and with it one prepared
  // statement, serves all the cases.
  for (const auto& c : cases) {
    o->price_list("L1");
    o->product_code("P1");
    o->customer_code(c.customer);
    o->price_start_date(c.start);
    o->price_end_date(c.end);
    EXPECT_EQ(o->ReadOverlappingDates(), c.expected) << c.what;
  }
}

// Dates that carry a time of day compare as their calendar days, as the stored rows do.
TEST_P(clsPriceListDDatabase, ReadOverlappingDatesComparesWholeDays) {
  Insert(eSOPPriceList, {{"L1", "P1", "C1", D("2014-01-01"), D("2014-01-31")}});
  // A day and a time of it.
  const auto At = [](const char* iso, double dayFraction) { return com::Date(D(iso).Value() + dayFraction); };
  // Fractions of a day: 0.5 is noon, 0.25 six in the morning. Compared with its time, a start at
  // noon on 31 January would come after the stored end at midnight and miss the shared day. In the
  // second case the two dates would no longer equal the stored ones, and the range would be
  // reported as overlapping itself.
  const struct {
    const char* what;
    com::Date start, end;
    bool expected;
  } cases[] = {
      {"starts at noon on the shared last day", At("2014-01-31", 0.5), D("2014-02-15"), true},
      {"the stored range itself, read with a time", At("2014-01-01", 0.25), At("2014-01-31", 0.25), false},
      {"ends in the morning of the first day", D("2013-12-01"), At("2014-01-01", 0.25), true},
  };
  auto o = List(eSOPPriceList);
  for (const auto& c : cases) {
    o->price_list("L1");
    o->product_code("P1");
    o->customer_code("C1");
    o->price_start_date(c.start);
    o->price_end_date(c.end);
    EXPECT_EQ(o->ReadOverlappingDates(), c.expected) << c.what;
  }
}

// ---- download queries -----------------------------------------------------------------------

TEST_P(clsPriceListDDatabase, DetailLoaderOfASalesListWithCustomerNames) {
  // The trailing spaces must be gone from the name column of the array.
  Exec("insert into customers (customer, name) values ('C1', 'Alpha Ltd  ')");
  Insert(eSOPPriceList, {Header("L1", "", "Spring"),
                         {"L1", "P1", "C1", D("2014-01-01"), D("2014-01-31"), 2.5, 3, "BOX", "Y", "00"},
                         {"L1", "P2", "C9"},
                         {"L1", "P3", ""},
                         {"L2", "P4", "C1"}});
  // Sets what Row does not carry, and a unit with trailing spaces, which the array must show as
  // BX.
  Exec(
      "update sop_price_list set unit_code = 'BX  ', unit_code_group = 'B', unit_qty_per_price = 100"
      " where product_code = 'P1'");
  // P2 now has a Null group and P3 an empty one; both must arrive as empty text.
  Exec("update sop_price_list set unit_code_group = NULL where product_code = 'P2'");
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->LoadPriceListDetailToXArray();
  const auto& a = *o->XArray();
  ASSERT_EQ(o->XArrayRowCount(), 3);  // the header row and the other list stay out

  // The order of reading is not part of the expectation, so the key and name of each row are
  // collected here and sorted before they are compared.
  std::vector<std::string> seen;
  for (int32_t r = 0; r < 3; ++r) {
    // Column 5 numbers the rows from 0 in the order they were read.
    EXPECT_EQ(a.Value(r, 5), com::Variant(r));
    seen.push_back(a.Value(r, 0).ToString() + "|" + a.Value(r, 11).ToString());
    if (a.Value(r, 0).ToString().rfind("P1", 0) == 0) {
      EXPECT_EQ(a.Value(r, 1).ToDouble(), 2.5);
      EXPECT_EQ(a.Value(r, 2).ToDouble(), 3);
      EXPECT_EQ(a.Value(r, 3), com::Variant("BX"));
      EXPECT_EQ(a.Value(r, 4), com::Variant("Y"));
      EXPECT_EQ(a.Value(r, 6), com::Variant(D("2014-01-01")));
      EXPECT_EQ(a.Value(r, 7), com::Variant(D("2014-01-31")));
      EXPECT_EQ(a.Value(r, 8), com::Variant("00"));
      // Columns 9 and 10 are left Empty by the loader, which is not the same as empty text.
      EXPECT_TRUE(a.Value(r, 9).IsEmpty());
      EXPECT_TRUE(a.Value(r, 10).IsEmpty());
      EXPECT_EQ(a.Value(r, 12), com::Variant("B"));
      EXPECT_EQ(a.Value(r, 13), com::Variant(100.0));
    } else {
      EXPECT_EQ(a.Value(r, 12), com::Variant(""));  // NULL or empty
      EXPECT_EQ(a.Value(r, 13), com::Variant(0.0));
    }
  }
  std::sort(seen.begin(), seen.end());
  // The key is the product padded to 20, the customer padded to 8 and the two dates: P1 and 18
  // spaces, C1 and 6 spaces, then 2014-01-01 and 2014-01-31. Blank parts at the end are dropped,
  // so the undated P2 ends after C9 and P3, without a customer, is just P3. C9 is not in the
  // customers table and gives NOT FOUND, while an empty customer gives an empty name.
  EXPECT_EQ(seen, (std::vector<std::string>{"P1" + Sp(18) + "C1" + Sp(6) + "2014-01-012014-01-31|Alpha Ltd",
                                            "P2" + Sp(18) + "C9|NOT FOUND", "P3|"}));

  // The stored rows a merge reads: the same cells, type for type, but no names.
  auto stored = List(eSOPPriceList);
  stored->price_list("L1");
  stored->LoadStoredRowsToXArray();
  const auto& b = *stored->XArray();
  ASSERT_EQ(stored->XArrayRowCount(), 3);
  for (int32_t r = 0; r < 3; ++r) {
    // The two loads may return the rows in different orders, so they are paired by the key in
    // column 0; -1 means the key is not there.
    const int32_t same = a.Find(0, 0, b.Value(r, 0));
    ASSERT_NE(same, -1) << b.Value(r, 0).ToString();
    for (int32_t c = 0; c < 14; ++c) {
      if (c == 11 || c == 5) continue;  // the names, and the source line (the order of reading)
      EXPECT_EQ(b.Value(r, c), a.Value(same, c)) << "row " << r << ", column " << c;
    }
    // Empty, and not empty text, tells a name that was not looked up from one looked up for a
    // blank customer.
    EXPECT_TRUE(b.Value(r, 11).IsEmpty());
    EXPECT_EQ(b.Value(r, 5), com::Variant(r));
  }

  // Read in two steps, the same array, cell for cell.
  auto twoSteps = List(eSOPPriceList);
  twoSteps->price_list("L1");
  // The fetch must come first: the second step makes the array from what the first one read.
  twoSteps->FetchStoredRows();
  twoSteps->BuildStoredRows();
  ASSERT_EQ(twoSteps->XArrayRowCount(), 3);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 14; ++c) {
      // Compared by position, without pairing keys, so this also holds the order of the rows and
      // the numbers in column 5 to those of the one-step load.
      EXPECT_EQ(twoSteps->XArray()->Value(r, c), b.Value(r, c)) << "row " << r << ", column " << c;
    }
  }
}

// A read that fails is raised by the step that makes the array, after the rows read before it
// were made, with the context the one-step load gives it.
TEST_P(clsPriceListDDatabase, StoredRowsReadInTwoStepsRaiseTheReadsFailureWhenMade) {
  Insert(eSOPPriceList, {{"L1", "P1", "C1"}});
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  // Dropped after the record is set up, so that the read itself is what fails.
  Exec("drop table sop_price_list");
  std::string oneStep;
  try {
    // The source and description of this failure are the measure for the two-step read below. If
    // nothing is thrown the text stays empty and the check after the catch stops the test.
    o->LoadStoredRowsToXArray();
  } catch (const com::Error& e) {
    oneStep = e.Source() + "|" + e.Description();
  }
  ASSERT_NE(oneStep, "");
  EXPECT_NE(oneStep.find("LoadPriceListDetailToXArray of Class Module clsPriceListD Line#:5"), std::string::npos)
      << oneStep;
  o->FetchStoredRows();  // holds the failure
  try {
    o->BuildStoredRows();
    ADD_FAILURE() << "the failed read was not raised";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Source() + "|" + e.Description(), oneStep);
  }
  EXPECT_EQ(o->XArrayRowCount(), 0);
  // Raising the failure also lets go of it, so a second build without a new fetch has nothing to
  // raise.
  EXPECT_NO_THROW(o->BuildStoredRows()) << "raised once";
}

TEST_P(clsPriceListDDatabase, DetailLoaderOfAPurchaseListTakesTheSuppliersRowsOnly) {
  // A customer with the supplier's code, to show that a purchase list does not look names up
  // there: column 11 must still be empty text.
  Exec("insert into customers (customer, name) values ('S1', 'Named like a customer')");
  Insert(ePOPPriceList, {Header("L1", "S1", "Own"), {"L1", "P1", "S1"}, {"L1", "P2", "S1"}, {"L1", "P3", "S2"}});
  auto o = List(ePOPPriceList);
  o->price_list("L1");
  o->customer_code("S1");
  o->LoadPriceListDetailToXArray();
  // Two of the four rows: the header has no product, and P3 belongs to S2.
  ASSERT_EQ(o->XArrayRowCount(), 2);
  std::vector<std::string> keys;
  for (int32_t r = 0; r < 2; ++r) {
    keys.push_back(o->XArray()->Value(r, 0).ToString());
    EXPECT_EQ(o->XArray()->Value(r, 11), com::Variant(""));
  }
  std::sort(keys.begin(), keys.end());
  // Here the key is the product alone; the supplier, the same for the whole list, is not in it.
  EXPECT_EQ(keys, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_EQ(o->customer_code(), "S1");  // the last row's supplier
}

TEST_P(clsPriceListDDatabase, DetailLoaderOfAMissingListEmptiesTheArray) {
  Insert(eSOPPriceList, {{"L1", "P1", "C1"}});
  auto o = List(eSOPPriceList);
  o->price_list("L1");
  o->LoadPriceListDetailToXArray();
  ASSERT_EQ(o->XArrayRowCount(), 1);
  o->price_list("L9");
  // The second load replaces the row of the first and does not add to it, so a missing list gives
  // no rows and not the old ones.
  o->LoadPriceListDetailToXArray();
  EXPECT_EQ(o->XArrayRowCount(), 0);
  // The second dimension counts the columns, and all 14 stay even when there is no row.
  EXPECT_EQ(o->XArray()->Count(2), 14);
}

TEST_P(clsPriceListDDatabase, PickListLoaders) {
  Insert(eSOPPriceList, {Header("L2", "", "Second"), Header("L1", "", "First"), {"L1", "P1", "C1"}});
  Insert(ePOPPriceList,
         {Header("L1", "S2", "Two"), Header("L1", "S1", "One"), Header("L2", "S1", "Other"), {"L1", "P1", "S1"}});
  auto sales = List(eSOPPriceList);
  sales->LoadPriceListHeaderToXArray();
  const auto& a = *sales->XArray();
  ASSERT_EQ(sales->XArrayRowCount(), 2);
  EXPECT_EQ(a.Count(2), 2);
  // L2 was stored first, so L1 in row 0 shows that the loader sorts by list code.
  EXPECT_EQ(a.Value(0, 0), com::Variant("L1"));
  EXPECT_EQ(a.Value(0, 1), com::Variant("First"));
  EXPECT_EQ(a.Value(1, 0), com::Variant("L2"));

  auto purchase = List(ePOPPriceList);
  purchase->LoadPriceListCustomersToXArray();
  std::vector<std::string> suppliers;
  for (int32_t r = 0; r < purchase->XArrayRowCount(); ++r)
    suppliers.push_back(purchase->XArray()->Value(r, 0).ToString());
  // S1 has three rows in the table and appears once. The suppliers are sorted here because their
  // order is not part of the expectation.
  std::sort(suppliers.begin(), suppliers.end());
  EXPECT_EQ(suppliers, (std::vector<std::string>{"S1", "S2"}));

  purchase->LoadPriceListSupplierPriceListToXArray();
  ASSERT_EQ(purchase->XArrayRowCount(), 3);
  EXPECT_EQ(purchase->XArray()->Count(2), 3);
  std::vector<std::string> entries;
  for (int32_t r = 0; r < 3; ++r) {
    entries.push_back(purchase->XArray()->Value(r, 0).ToString() + "," + purchase->XArray()->Value(r, 1).ToString() +
                      "," + purchase->XArray()->Value(r, 2).ToString());
  }
  // An entry is supplier and list joined by a hyphen, then the two on their own. The four stored
  // rows give three entries, as the detail row of S1 adds none to S1-L1. The list is compared
  // unsorted, so the order by supplier and then list code is expected of the loader.
  EXPECT_EQ(entries, (std::vector<std::string>{"S1-L1,S1,L1", "S1-L2,S1,L2", "S2-L1,S2,L1"}));
}

TEST_P(clsPriceListDDatabase, PickListLoadersOnAnEmptyDatabase) {
  auto o = List(eSOPPriceList);
  o->ClearXArray();
  o->product_code("KEEP");
  // A row put in by hand, so that a loader which empties the array can be told from one which
  // leaves it alone.
  o->AddToArray();
  o->LoadPriceListHeaderToXArray();
  EXPECT_EQ(o->XArrayRowCount(), 1) << "the header loader leaves the array as it was";
  o->LoadPriceListCustomersToXArray();
  EXPECT_EQ(o->XArrayRowCount(), 0);
  // Filled again, because the loader before has just emptied the array.
  o->AddToArray();
  o->PriceMode(ePOPPriceList);
  o->LoadPriceListSupplierPriceListToXArray();
  EXPECT_EQ(o->XArrayRowCount(), 0);
}

TEST_P(clsPriceListDDatabase, SupplierEntriesAreTrimmedOnlyInTheOracleForm) {
  // Plain SQL, to store a supplier code with two trailing spaces.
  Exec("insert into pop_price_list (price_list, product_code, customer_code) values ('L1', '', 'S1  ')");
  const struct {
    int32_t kind;
    std::string expected;
  } cases[] = {{3, "S1  -L1"}, {0, "S1-L1"}};
  for (const auto& c : cases) {
    // The wrapper changes just the reported kind, which picks the form of the query; the statement
    // still runs on the real test database.
    auto o = List(ePOPPriceList, std::make_shared<testsupport::WrappedConnection>(m_erp, c.kind));
    o->LoadPriceListSupplierPriceListToXArray();
    ASSERT_EQ(o->XArrayRowCount(), 1) << c.kind;
    EXPECT_EQ(o->XArray()->Value(0, 0), com::Variant(c.expected)) << c.kind;
  }
}

TEST_P(clsPriceListDDatabase, DetailLoaderUsesTheOracleOuterJoinForKindZero) {
  auto log = std::make_shared<testsupport::StatementLog>();
  auto guard = RecordStatements(log);
  auto o = List(eSOPPriceList, std::make_shared<testsupport::WrappedConnection>(m_erp, 0));
  o->price_list("L1");
  // Neither provider here speaks the Oracle notation: the text is what is checked.
  EXPECT_THROW(o->LoadPriceListDetailToXArray(), com::Error);
  ASSERT_FALSE(log->texts_run.empty());
  // The text is logged when the command is asked for, before it runs, so it is here although the
  // load failed. The (+) marks the outer join: customers missing from t2 still give a row.
  EXPECT_EQ(log->texts_run.back(),
            "select t1.product_code, t1.sequence_number, t1.customer_code, t1.price, t1.new_price, t1.unit_code,"
            " t1.vat_inclusive_flag, t1.price_start_date, t1.price_end_date, t1.unit_code_group,"
            " t1.unit_qty_per_price, t2.name from sop_price_list t1,"
            " customers t2 where t1.customer_code = t2.customer(+) and t1.price_list = ? and t1.product_code <> ''");

  // The fixture's own connection reports its real kind and gets the left join, which both
  // providers can run.
  auto kind3 = List(eSOPPriceList);
  kind3->price_list("L1");
  kind3->LoadPriceListDetailToXArray();
  EXPECT_TRUE(Contains(log->texts_run.back(),
                       " from sop_price_list t1 left join customers t2 on t2.customer = t1.customer_code where"))
      << log->texts_run.back();
}

// Supplies the parameter for the TEST_P cases above; without it they would have no provider to run
// on.
INSTANTIATE_FOR_PROVIDERS(clsPriceListDDatabase);

}  // namespace
}  // namespace OrvPriceListEx
