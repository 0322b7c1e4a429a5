/*
 * Runs commands with parameters against a real price table and checks what is stored and read
 * back. The fixture opens one connection and creates the table. Insert() then builds a
 * six-parameter insert that Row() fills and runs, and most tests read the result through a second
 * command or straight from the connection. A command keeps its parameter values from one run to
 * the next, so tests may change just one value before running it again. The parameter conversion
 * test needs no database and stands outside the fixture.
 */
#include "platform/ado/Command.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using ado::adDate;
using ado::adDouble;
using ado::adVarChar;
using com::Date;
using com::Variant;

class CommandTest : public testsupport::ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so this one
    // has to ask before it uses the database.
    if (IsSkipped() || HasFailure()) return;
    c = Db().Open();
    c->Execute(
        "create table price (price_list varchar(3), product_code varchar(20), customer_code varchar(8),"
        " price double precision, price_start_date date, price_end_date date)");
  }
  // The question marks are filled by position, so the parameters must be appended in the order of
  // the column list. Their names serve only to find them again in Row() and in the tests.
  std::shared_ptr<ado::Command> Insert() {
    auto cmd = std::make_shared<ado::Command>();
    cmd->ActiveConnection(c);
    cmd->CommandText(
        "insert into price (price_list, product_code, customer_code, price, price_start_date, price_end_date)"
        " values (?, ?, ?, ?, ?, ?)");
    cmd->AppendParameter(cmd->CreateParameter("price_list", adVarChar, 3));
    cmd->AppendParameter(cmd->CreateParameter("product_code", adVarChar, 20));
    cmd->AppendParameter(cmd->CreateParameter("customer_code", adVarChar, 8));
    cmd->AppendParameter(cmd->CreateParameter("price", adDouble));
    cmd->AppendParameter(cmd->CreateParameter("price_start_date", adDate));
    cmd->AppendParameter(cmd->CreateParameter("price_end_date", adDate));
    cmd->Prepared(true);
    return cmd;
  }
  // Sets all six parameters on every call, because a value left out would carry over from the run
  // before. The default Date() is the zero date, which is a stored value and not null.
  void Row(ado::Command& cmd, const char* list, const char* product, const char* customer, double price,
           Date start = Date(), Date end = Date()) {
    cmd.Parameters("price_list").Value(list);
    // The upper-case name must find the parameter appended as "product_code", so each call also
    // checks that lookup ignores case.
    cmd.Parameters("PRODUCT_CODE").Value(product);
    cmd.Parameters("customer_code").Value(customer);
    cmd.Parameters("price").Value(price);
    cmd.Parameters("price_start_date").Value(start);
    cmd.Parameters("price_end_date").Value(end);
    cmd.Execute();
  }

  std::shared_ptr<ado::Connection> c;
};

TEST_P(CommandTest, APreparedCommandRunsManyTimesAndIsCompiledOnce) {
  auto insert = Insert();
  // Taken after Insert(), so the fixture's own statements do not count. The single compilation
  // expected below has to come from the 50 runs.
  const int64_t before = c->StatementsCompiled();
  for (int i = 0; i < 50; ++i) Row(*insert, "L1", ("P" + std::to_string(i)).c_str(), "", i * 1.5);
  EXPECT_EQ(c->StatementsCompiled() - before, 1);

  auto read = std::make_shared<ado::Command>();
  read->ActiveConnection(c);
  read->CommandText("select price from price where price_list = ? and product_code = ?");
  read->AppendParameter(read->CreateParameter("price_list", adVarChar, 3));
  read->AppendParameter(read->CreateParameter("product_code", adVarChar, 20));
  read->Parameters("price_list").Value("L1");
  // Only the product code changes between runs; price_list keeps "L1" from before the loop. The
  // prices follow from i * 1.5: 4.5 for P3, 25.5 for P17 and 73.5 for P49.
  for (int i : {3, 17, 49}) {
    read->Parameters("product_code").Value("P" + std::to_string(i));
    auto rs = read->Execute();
    ASSERT_FALSE(rs->Eof());
    EXPECT_DOUBLE_EQ(rs->Fields("price").Value().ToDouble(), i * 1.5);
    rs->Close();
  }
  // One compilation for the insert and one for the select. The three reads share theirs although
  // this command never asked to be prepared.
  EXPECT_EQ(c->StatementsCompiled() - before, 2);
}

TEST_P(CommandTest, RecordsetsOfEarlierRunsKeepTheirRowsAndFreeTheStatementWhenLetGo) {
  auto insert = Insert();
  for (int i = 0; i < 3; ++i) Row(*insert, "L1", ("P" + std::to_string(i)).c_str(), "", i + 0.5);
  auto read = std::make_shared<ado::Command>();
  read->ActiveConnection(c);
  read->CommandText("select product_code, price from price where product_code >= ? order by product_code");
  read->AppendParameter(read->CreateParameter("from", adVarChar, 20));
  // Runs the same command again with a new lower bound, and each run must hand out a recordset of
  // its own. The parameter's name "from" appears nowhere in the SQL, since binding goes by
  // position.
  auto run = [&](const char* from) {
    read->Parameters(0).Value(from);
    return read->Execute();
  };

  // A recordset still held, and a field still held, show their own rows after later runs.
  auto held = run("P1");
  // No variable holds this recordset. Once the statement ends only the field pointer is left, and
  // it must still read its row.
  auto field = run("P0")->Fields("product_code").shared_from_this();
  auto last = run("P2");
  EXPECT_EQ(held->Fields("product_code").Value().ToString(), "P1");
  EXPECT_EQ(std::static_pointer_cast<ado::Field>(field)->Value().ToString(), "P0");
  // P2 was stored with 2 + 0.5 as its price.
  EXPECT_EQ(last->Fields(1).Value().ToDouble(), 2.5);
  // This recordset began at P1, so its next row is P2. Moving on must still work after two later
  // runs of the same command.
  held->MoveNext();
  EXPECT_EQ(held->Fields(0).Value().ToString(), "P2");
  EXPECT_NE(held, last);

  // A recordset let go half read frees its statement at once: its table can be dropped.
  held.reset();
  last.reset();
  run("P0");  // dropped at once, two rows unread
  // The field from the P0 run is still held here, and that must not keep the table in use either.
  EXPECT_NO_THROW(c->Execute("drop table price"));
}

TEST_P(CommandTest, ACommandFollowsItsConnectionWhenItIsOpenedAgain) {
  auto insert = Insert();
  Row(*insert, "L1", "P1", "", 1.0);
  // A compiled statement belongs to the session it was made in. After the connection is closed and
  // opened again, the command has to compile its text anew instead of running the old statement.
  c->Close();
  c->Open(Db().ConnectionString());
  Row(*insert, "L1", "P2", "", 2.0);
  // Two rows means that P1 outlived the reopening and P2 arrived through the new session.
  EXPECT_EQ(c->Execute("select count(*) from price")->Fields(0).Value().ToLong(), 2);
}

TEST_P(CommandTest, ATextLongerThanItsParameterFailsNamingItAndNothingIsCut) {
  auto insert = Insert();
  insert->Parameters("product_code").Value("OK");
  // Characters count, not bytes: 20 two-byte letters fit.
  const std::string twenty = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\xc3\xa9";
    return s;
  }();
  insert->Parameters("product_code").Value(twenty);
  // The text is 40 bytes long, so a check that counted bytes against the limit of 20 would refuse
  // it.
  EXPECT_EQ(insert->Parameters("product_code").Value().ToString(), twenty);
  // The letters A to U make 21 characters, one too many. The error comes when the value is set,
  // before anything is sent to the database.
  EXPECT_COM_ERROR(insert->Parameters("product_code").Value("ABCDEFGHIJKLMNOPQRSTU"), ado::adErr::DataOverflow,
                   "Parameter 'product_code' takes at most 20 characters; the value \"ABCDEFGHIJKLMNOPQRSTU\" has 21");
  // A huge value is quoted cut, so that the message stays readable.
  try {
    insert->Parameters("product_code").Value(std::string(40000, 'x'));
    ADD_FAILURE() << "accepted";
  } catch (const com::Error& e) {
    EXPECT_LT(e.Description().size(), 200u) << e.Description();
    // The quoted value is shortened, but the length reported is still the full one.
    EXPECT_NE(e.Description().find("has 40000"), std::string::npos) << e.Description();
  }
  // The earlier value stays: the command still writes it, whole.
  insert->Parameters("price_list").Value("L1");
  // The two date parameters are never given a value in this test, and Execute must accept that.
  insert->Parameters("customer_code").Value("");
  insert->Parameters("price").Value(1.0);
  insert->Execute();
  auto rs = c->Execute("select product_code from price");
  EXPECT_EQ(rs->Fields(0).Value().ToString(), twenty);
}

// A value of another type than the parameter's is converted as the parameter's type asks,
// whichever form of Value sets it.
TEST(ParameterTest, ValuesOfOtherTypesTakeTheParametersType) {
  const Date day = Date::FromYmd(2015, 6, 8);
  // The setter is a function so that each case calls Value with its own C++ type. Wrapping the
  // inputs in a Variant first would send them all through one form of Value.
  struct Case {
    int32_t type;
    std::function<void(ado::Parameter&)> set;
    Variant expected;
  };
  // The text expected for a date is taken from Variant itself, so the case demands agreement with
  // Variant and fixes no date format. The last two cases show that a date and its number lead to
  // the same date parameter.
  const std::vector<Case> cases = {
      {adVarChar, [](ado::Parameter& p) { p.Value(2.5); }, Variant("2.5")},
      {adVarChar, [](ado::Parameter& p) { p.Value(true); }, Variant("True")},
      {adVarChar, [&](ado::Parameter& p) { p.Value(day); }, Variant(Variant(day).ToString())},
      {adDouble, [](ado::Parameter& p) { p.Value(3); }, Variant(3.0)},
      {adDouble, [](ado::Parameter& p) { p.Value(2.5); }, Variant(2.5)},
      {adDouble, [&](ado::Parameter& p) { p.Value(day); }, Variant(day.Value())},
      {adDate, [&](ado::Parameter& p) { p.Value(day); }, Variant(day)},
      {adDate, [&](ado::Parameter& p) { p.Value(day.Value()); }, Variant(day)},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ado::Parameter p("p", cases[i].type, 20);
    cases[i].set(p);
    EXPECT_EQ(p.Value(), cases[i].expected);
  }
}

TEST_P(CommandTest, ParameterErrorsNameTheParameter) {
  auto insert = Insert();
  // The text cannot become a number, so it is refused when it is set and not when the command
  // runs.
  EXPECT_COM_ERROR_HAS(insert->Parameters("price").Value("cheap"), ado::adErr::TypeMismatch, "Parameter 'price'");
  EXPECT_COM_ERROR_HAS(insert->Parameters("no_such"), ado::adErr::ItemNotFound, "'no_such'");
  // Indexes start at 0 and the insert has six parameters, so 5 is the last valid one and 6 the
  // first beyond it.
  EXPECT_COM_ERROR_HAS(insert->Parameters(6), ado::adErr::ItemNotFound, "no parameter 6");
  auto fewer = std::make_shared<ado::Command>();
  fewer->ActiveConnection(c);
  fewer->CommandText("select * from price where price_list = ? and product_code = ?");
  fewer->AppendParameter(fewer->CreateParameter("price_list", adVarChar, 3, "L1"));
  // The placeholders are compared with the parameters when the command runs: the text has two
  // question marks and only price_list was appended.
  EXPECT_COM_ERROR_HAS(fewer->Execute(), ado::adErr::InvalidArgument, "2 placeholders but 1 parameters");
  auto unbound = std::make_shared<ado::Command>();
  unbound->CommandText("select 1");
  EXPECT_COM_ERROR_HAS(unbound->Execute(), ado::adErr::ConnectionNotOpen, "no active connection");
}

TEST_P(CommandTest, DatesRoundTripAsDatesIncludingTheZeroDate) {
  auto insert = Insert();
  const Date start = Date::FromYmd(2014, 1, 31);
  const Date end = Date::FromYmd(2014, 2, 28);
  Row(*insert, "L1", "DATED", "", 1.0, start, end);
  Row(*insert, "L1", "ZERO", "", 2.0, Date(), Date());
  // "NULL" is plain text that labels the row. The parameters not set here keep their values from
  // the last Row() call.
  insert->Parameters("product_code").Value("NULL");
  insert->Parameters("price_start_date").Value(Variant::Null());
  // An empty Variant must reach the database as null, just like the explicit Null() above it.
  insert->Parameters("price_end_date").Value(Variant());
  insert->Execute();

  auto rs = c->Execute("select product_code, price_start_date, price_end_date from price order by price");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields("price_start_date").Value(), Variant(start));
  EXPECT_EQ(rs->Fields("price_end_date").Value(), Variant(end));
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("price_start_date").Value(), Variant(Date()));
  // The zero date has to come back as a real date; a null here would mean the two had been mixed
  // up.
  EXPECT_TRUE(rs->Fields("price_start_date").Value().IfDate()->IsZero());
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields("price_start_date").Value().IsNull());
  EXPECT_TRUE(rs->Fields("price_end_date").Value().IsNull());
}

TEST_P(CommandTest, DateParametersCompareAsDatesWithBothEndsIncluded) {
  auto insert = Insert();
  Row(*insert, "L1", "JAN", "", 1.0, Date::FromYmd(2014, 1, 1), Date::FromYmd(2014, 1, 31));
  Row(*insert, "L1", "FEB", "", 2.0, Date::FromYmd(2014, 2, 1), Date::FromYmd(2014, 2, 28));
  auto find = std::make_shared<ado::Command>();
  find->ActiveConnection(c);
  // Each question mark takes its own parameter, so the same day is bound twice.
  find->CommandText("select product_code from price where price_start_date <= ? and price_end_date >= ?");
  find->AppendParameter(find->CreateParameter("d1", adDate));
  find->AppendParameter(find->CreateParameter("d2", adDate));
  struct Case {
    Date day;
    const char* product;  // nullptr: none
  };
  // Each day tests an edge. 31 January is JAN's last day and still matches it, while FEB has not
  // begun. 1 February is FEB's first day, when JAN is over. 1 March lies after both ranges.
  const Case cases[] = {
      {Date::FromYmd(2014, 1, 31), "JAN"}, {Date::FromYmd(2014, 2, 1), "FEB"}, {Date::FromYmd(2014, 3, 1), nullptr}};
  for (const Case& k : cases) {
    find->Parameters(0).Value(k.day);
    find->Parameters(1).Value(k.day);
    auto rs = find->Execute();
    if (k.product == nullptr) {
      EXPECT_TRUE(rs->Eof()) << k.day.ToIso();
    } else {
      // Stops the test when no row was found, since the next line reads a field of the current
      // row.
      ASSERT_FALSE(rs->Eof()) << k.day.ToIso();
      EXPECT_EQ(rs->Fields(0).Value().ToString(), k.product);
    }
  }
}

// PostgreSQL has no "+" for texts and SQLite would add them as numbers, so the joining has to come
// from the layer above the database.
TEST_P(CommandTest, PlusJoinsTextsAsTheSupplierListQueryNeeds) {
  auto insert = Insert();
  Row(*insert, "P1", "", "S100", 0.0);
  Row(*insert, "P1", "", "S200", 0.0);
  Row(*insert, "P2", "", "S200", 0.0);
  Row(*insert, "P1", "X1", "S100", 5.0);  // a detail row, not a header
  auto rs = std::make_shared<ado::Recordset>();
  rs->Open(
      "select distinct (customer_code + '-' + price_list) as custpricelist, customer_code, price_list from price"
      " where  product_code = '' order by customer_code, price_list",
      c, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
  const com::SafeArray rows = rs->GetRows();
  // The first dimension of GetRows is the field and the second the row, so At(0, 2) is the joined
  // text of the third row and At(2, 2) its price_list.
  ASSERT_EQ(rows.Count(1), 3);
  ASSERT_EQ(rows.Count(2), 3);
  EXPECT_EQ(rows.At(0, 0).ToString(), "S100-P1");
  EXPECT_EQ(rows.At(0, 1).ToString(), "S200-P1");
  EXPECT_EQ(rows.At(0, 2).ToString(), "S200-P2");
  EXPECT_EQ(rows.At(1, 2).ToString(), "S200");
  EXPECT_EQ(rows.At(2, 2).ToString(), "P2");
  // A "+" between numbers stays an addition.
  EXPECT_DOUBLE_EQ(c->Execute("select price + 1 from price where product_code = 'X1'")->Fields(0).Value().ToDouble(),
                   6.0);
}

TEST_P(CommandTest, ValuesAreBoundNeverPastedIntoTheStatement) {
  auto insert = Insert();
  // The text is 18 characters long and fits the column. Pasted into a statement, its quote would
  // end the literal early; bound, it is only data.
  Row(*insert, "L1", "x');drop table t--", "", 1.0);
  auto read = std::make_shared<ado::Command>();
  read->ActiveConnection(c);
  read->CommandText("select count(*) from price where product_code = ?");
  // The same text is bound again for the search, so a count of 1 shows that it was stored and
  // compared unchanged.
  read->AppendParameter(read->CreateParameter("product_code", adVarChar, 20, "x');drop table t--"));
  EXPECT_EQ(read->Execute()->Fields(0).Value().ToLong(), 1);
}

// GoogleTest runs a TEST_P only for the values it is instantiated with, so the tests above depend
// on this line.
INSTANTIATE_FOR_PROVIDERS(CommandTest);

}  // namespace
