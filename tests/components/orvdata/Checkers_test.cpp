// The customer and supplier readers and the unit and currency checkers, on the demo company.

#include <gtest/gtest.h>

#include "components/orvdata/CurrencyChecker.h"
#include "components/orvdata/CustomerReader.h"
#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/SupplierReader.h"
#include "components/orvdata/UnitChecker.h"
#include "engine/contracts/ErpErrors.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using namespace contracts::erpErr;

class CheckersTest : public testsupport::ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    auto db = Db().Open();
    orvdata::ErpSchema::Create(db);
    orvdata::DemoData::Load(db);
    connection->OpenDirect(Db().ConnectionString());
  }
  std::shared_ptr<orvdata::ErpConnection> connection = std::make_shared<orvdata::ErpConnection>();
};

TEST_P(CheckersTest, AccountReadersGiveTheNameOrAnErrorNamingTheAccount) {
  orvdata::CustomerReader customers;
  customers.SageConnection(connection);
  customers.Account("C001");
  customers.Read();
  EXPECT_EQ(customers.Name(), "Abbey Hardware Ltd");
  customers.Account("C999");
  EXPECT_COM_ERROR(customers.Read(), UnknownCustomer, "Customer account C999 not found");
  customers.Account("S100");  // a supplier is no customer
  EXPECT_COM_ERROR(customers.Read(), UnknownCustomer, "Customer account S100 not found");

  orvdata::SupplierReader suppliers;
  suppliers.SageConnection(connection);
  suppliers.Account("S200");
  suppliers.Read();
  EXPECT_EQ(suppliers.Name(), "Baltic Timber AB");
  suppliers.Account("C001");
  EXPECT_COM_ERROR(suppliers.Read(), UnknownSupplier, "Supplier account C001 not found");
}

TEST_P(CheckersTest, UnitCheckerRefusesUnknownCodes) {
  orvdata::UnitChecker units;
  units.SageConnection(connection);
  for (const char* ok : {"EACH", "BOX", "KG"}) {
    units.UnitCode(ok);
    EXPECT_NO_THROW(units.Check()) << ok;
  }
  units.UnitCode("BOXX");
  EXPECT_COM_ERROR(units.Check(), UnknownUnit, "Unit code BOXX not found");
  units.UnitCode("each");  // codes are compared as stored
  EXPECT_COM_ERROR(units.Check(), UnknownUnit, "Unit code each not found");
}

TEST_P(CheckersTest, RepeatedCodesAreReadOncePerOpeningOfTheConnection) {
  // Each look-up is made by a new checker, as each line of an upload makes its own; the rows are
  // changed behind the connection's back, so an answer that still comes was kept.
  auto customerName = [&](const char* account) {
    orvdata::CustomerReader customers;
    customers.SageConnection(connection);
    customers.Account(account);
    customers.Read();
    return customers.Name();
  };
  auto checkUnit = [&](const char* code) {
    orvdata::UnitChecker units;
    units.SageConnection(connection);
    units.UnitCode(code);
    units.Check();
  };
  EXPECT_EQ(customerName("C001"), "Abbey Hardware Ltd");
  EXPECT_COM_ERROR(checkUnit("BOXX"), UnknownUnit, "Unit code BOXX not found");
  auto db = Db().Open();
  db->Execute("update customers set name = 'Renamed' where customer = 'C001'");
  db->Execute("insert into units (unit_code) values ('BOXX')");
  EXPECT_EQ(customerName("C001"), "Abbey Hardware Ltd");
  EXPECT_COM_ERROR(checkUnit("BOXX"), UnknownUnit, "Unit code BOXX not found");

  // A command opens the connection afresh, and reads what is there now.
  connection->OpenDirect(Db().ConnectionString());
  EXPECT_EQ(customerName("C001"), "Renamed");
  EXPECT_NO_THROW(checkUnit("BOXX"));
}

// A checker finds its table's name once for each opening of the connection: one kept across a
// reopening on other company settings, or across look-ups let go in the middle of a command,
// reads the table and rows as they are then.
TEST_P(CheckersTest, ACheckerKeptAcrossAReopeningReadsTheTableTheCompanyNamesThen) {
  orvdata::CustomerReader customers;
  customers.SageConnection(connection);
  orvdata::UnitChecker units;
  units.SageConnection(connection);
  auto name = [&](const char* account) {
    customers.Account(account);
    customers.Read();
    return customers.Name();
  };
  EXPECT_EQ(name("C001"), "Abbey Hardware Ltd");
  units.UnitCode("EACH");
  EXPECT_NO_THROW(units.Check());

  auto db = Db().Open();
  db->Execute("update customers set name = 'Renamed  ' where customer = 'C001'");
  connection->Lookups()->Clear();
  EXPECT_EQ(name("C001"), "Renamed");

  db->Execute("create table other_customers (customer varchar(8), name varchar(40))");
  db->Execute("insert into other_customers (customer, name) values ('C001', 'Other C001'), ('X1', 'Other X1')");
  db->Execute("create table other_units (unit_code varchar(6))");
  db->Execute("insert into other_units (unit_code) values ('PALLET')");
  db->Execute("delete from company_settings where name in ('CustomerTable', 'UnitTable')");
  db->Execute("insert into company_settings (name, value) values ('CustomerTable', 'other_customers')");
  db->Execute("insert into company_settings (name, value) values ('UnitTable', 'other_units')");
  connection->OpenDirect(Db().ConnectionString());
  EXPECT_EQ(name("C001"), "Other C001");
  EXPECT_EQ(name("X1"), "Other X1");
  EXPECT_COM_ERROR(name("C002"), UnknownCustomer, "Customer account C002 not found");
  units.UnitCode("PALLET");
  EXPECT_NO_THROW(units.Check());
  units.UnitCode("EACH");
  EXPECT_COM_ERROR(units.Check(), UnknownUnit, "Unit code EACH not found");

  connection->Disconnect();
  EXPECT_COM_ERROR_HAS(name("C001"), NotConnected, "not open");
}

// A read-ahead keeps the first row of each code it asked for, and only under the code as asked:
// the rows of a table that compares codes loosely are left for the reader to ask and report.
TEST_P(CheckersTest, AReadAheadKeepsTheFirstRowOfEachCodeAsAsked) {
  const bool loose = GetParam() == testsupport::kSqlite;  // a case-blind column where it is plain SQL
  auto db = Db().Open();
  db->Execute(std::string("create table loose_customers (customer varchar(8)") + (loose ? " collate nocase" : "") +
              ", name varchar(40))");
  db->Execute("insert into loose_customers (customer, name) values ('C1', 'First'), ('C1', 'Second'), ('c2', 'Lower')");
  db->Execute("delete from company_settings where name = 'CustomerTable'");
  db->Execute("insert into company_settings (name, value) values ('CustomerTable', 'loose_customers')");
  connection->OpenDirect(Db().ConnectionString());
  orvdata::CustomerReader customers;
  customers.SageConnection(connection);
  customers.ReadAhead({"C1", "C2", "C1"});
  // Changed behind the connection's back: a name that does not follow was read ahead.
  db->Execute("update loose_customers set name = 'Changed ' || name");
  auto name = [&](const char* account) {
    customers.Account(account);
    customers.Read();
    return customers.Name();
  };
  EXPECT_EQ(name("C1"), "First");
  if (loose) {
    EXPECT_EQ(name("C2"), "Changed Lower");
  } else {
    EXPECT_COM_ERROR(name("C2"), UnknownCustomer, "Customer account C2 not found");
  }
}

TEST_P(CheckersTest, CurrencyCheckerWithTheTextsOfTheCompanySettings) {
  auto s = connection->Settings();
  orvdata::CurrencyChecker currencies;
  currencies.SageConnection(connection);
  currencies.MustExist(true);
  // The header check passes text 4, text 2, the code, text 1, an empty text and text 3.
  auto check = [&](const std::string& code, const std::string& accepted = "") {
    return currencies.CheckCode(s->CurrencyCheckText4(), s->CurrencyCheckText2(), code, s->CurrencyCheckText1(),
                                accepted, s->CurrencyCheckText3());
  };
  EXPECT_TRUE(check("EUR"));
  EXPECT_EQ(currencies.Name(), "Euro");
  EXPECT_COM_ERROR(check("XYZ"), UnknownCurrency, "Currency code XYZ not found");
  EXPECT_TRUE(check("XYZ", "XYZ"));
  currencies.MustExist(false);
  EXPECT_FALSE(check("XYZ"));
  EXPECT_COM_ERROR_HAS(currencies.CheckCode("currencies; drop table units", "code", "EUR", "", "", ""), BadSetting,
                       "not a plain table or column name");
}

TEST_P(CheckersTest, CheckersWithoutAConnectionSaySo) {
  orvdata::UnitChecker units;
  units.UnitCode("EACH");
  EXPECT_COM_ERROR_HAS(units.Check(), NotConnected, "no connection");
  orvdata::CustomerReader customers;
  customers.Account("C001");
  EXPECT_COM_ERROR_HAS(customers.Read(), NotConnected, "no connection");
}

INSTANTIATE_FOR_PROVIDERS(CheckersTest);

}  // namespace
