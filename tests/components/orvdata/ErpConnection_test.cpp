/*
 * Checks opening an ERP connection, the company settings read while it opens, and the access key
 * that guards Connect. Most tests run once for each database provider on a database that SetUp has
 * given the ERP schema, and alter rows of company_settings before opening. OpenDirect needs no
 * access key and serves the tests about settings; Connect compares the key given with the
 * installation's, which lives in the temporary home. A refused opening must leave the connection
 * closed.
 */
#include "components/orvdata/ErpConnection.h"

#include <gtest/gtest.h>

#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

using contracts::erpErr::AccessRefused;
using contracts::erpErr::BadSetting;
using contracts::erpErr::NotConnected;

class ErpConnectionTest : public testsupport::ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    // The base set-up may skip the test or fail, and returning does not stop the derived one, so
    // it has to look before it uses the database.
    if (IsSkipped() || HasFailure()) return;
    orvdata::ErpSchema::Create(Db().Open());
  }
  // Replaces (or adds) one row of the company settings table.
  void SetCompanySetting(const std::string& name, const std::string& value) {
    auto db = Db().Open();
    // Deleting first lets the same call add a missing row or replace an existing one, and leaves a
    // single row for the name either way.
    for (const char* sql :
         {"delete from company_settings where name = ?", "insert into company_settings (name, value) values (?, ?)"}) {
      auto cmd = std::make_shared<ado::Command>();
      cmd->ActiveConnection(db);
      cmd->CommandText(sql);
      cmd->AppendParameter(cmd->CreateParameter("name", ado::adVarChar, 40, name));
      // Parameters fill the question marks in order: the delete has one, the name, and the insert
      // has two, so the value is appended for the insert only.
      if (cmd->CommandText().find("insert") == 0) {
        cmd->AppendParameter(cmd->CreateParameter("value", ado::adVarChar, 80, value));
      }
      cmd->Execute();
    }
  }
  testsupport::TempHome home;
};

TEST_P(ErpConnectionTest, OpensWithTheDefaultsTheSchemaWrites) {
  orvdata::ErpConnection c;
  EXPECT_FALSE(c.IsConnected());
  EXPECT_COM_ERROR_HAS(c.TableNames(), NotConnected, "not open");
  EXPECT_COM_ERROR_HAS(c.Settings(), NotConnected, "not open");
  // The ADO connection can be reached before opening; using it then raises ADO's own error and not
  // NotConnected.
  EXPECT_COM_ERROR_HAS(c.AdoConnection()->Execute("select 1"), ado::adErr::ConnectionNotOpen, "not open");

  c.OpenDirect(Db().ConnectionString());
  EXPECT_TRUE(c.IsConnected());
  EXPECT_EQ(c.DatabaseKind(), 3);
  auto names = c.TableNames();
  EXPECT_EQ(names->SopPriceTable(), "sop_price_list");
  EXPECT_EQ(names->PopPriceTable(), "pop_price_list");
  EXPECT_EQ(names->CustomerTable(), "customers");
  EXPECT_EQ(names->StockTable(), "stock_items");
  EXPECT_EQ(names->OpServiceTable(), "sop_services");
  EXPECT_EQ(names->PoServiceTable(), "pop_services");
  auto settings = c.Settings();
  EXPECT_EQ(settings->StockValueDecimals(), 2);
  EXPECT_EQ(settings->StockCostKind(), "STANDARD");
  EXPECT_EQ(settings->SopProductCheck(), 1);
  EXPECT_EQ(settings->PopProductCheck(), 1);
  // The tables named exist.
  for (const std::string& t : {names->SopPriceTable(), names->CustomerTable(), names->StockTable()}) {
    EXPECT_NO_THROW(c.AdoConnection()->Execute("select count(*) from " + t)) << t;
  }
}

TEST_P(ErpConnectionTest, CompanySettingsReplaceTheDefaults) {
  SetCompanySetting("StockValueDecimals", "4");
  // Written in lower case and read back as "LAST": the cost kind is brought to upper case.
  SetCompanySetting("StockCostKind", "last");
  SetCompanySetting("PopProductCheck", "2");
  // A name with a schema prefix is accepted as a plain name. This test creates no such table, and
  // opening still succeeds, so a named table is not looked for at that point.
  SetCompanySetting("CustomerTable", "erp.customer_accounts");
  Db().Open()->Execute("delete from company_settings where name = 'SopProductCheck'");
  orvdata::ErpConnection c;
  c.OpenDirect(Db().ConnectionString());
  EXPECT_EQ(c.Settings()->StockValueDecimals(), 4);
  EXPECT_EQ(c.Settings()->StockCostKind(), "LAST");
  EXPECT_EQ(c.Settings()->PopProductCheck(), 2);
  EXPECT_EQ(c.Settings()->SopProductCheck(), 1);  // missing row: the default
  EXPECT_EQ(c.TableNames()->CustomerTable(), "erp.customer_accounts");
}

TEST_P(ErpConnectionTest, SettingsThatCannotBeUsedAreRefusedByName) {
  struct Case {
    const char* name;
    const char* value;
    const char* part;
  };
  const Case cases[] = {
      {"SopPriceTable", "prices; drop table units", "SopPriceTable"},
      {"CurrencyCheckText4", "currencies where 1=1", "CurrencyCheckText4"},
      {"StockValueDecimals", "two", "StockValueDecimals"},
      {"StockCostKind", "AVERAGE", "StockCostKind"},
  };
  for (const Case& k : cases) {
    SetCompanySetting(k.name, k.value);
    orvdata::ErpConnection c;
    // Settings are checked during the opening, so a bad value is reported at once with the name of
    // its setting, and not later by the statement that would have used it.
    EXPECT_COM_ERROR_HAS(c.OpenDirect(Db().ConnectionString()), BadSetting, k.part);
    EXPECT_FALSE(c.IsConnected()) << k.name;
    // Without this the bad row would still be there for the next case, which must fail on its own
    // setting alone. A missing row falls back to its default, so nothing has to be put back.
    Db().Open()->Execute("delete from company_settings where name = '" + std::string(k.name) + "'");
  }
}

TEST_P(ErpConnectionTest, DbTextKeepsCodesAndDbDateGivesTheDay) {
  orvdata::ErpConnection c;
  // Neither conversion needs an open connection. DbText keeps trailing spaces, DbDate drops the
  // time of day (13:30 on 1 March 2014 becomes 1 March 2014), and a default date comes back as it
  // is.
  EXPECT_EQ(c.DbText(""), "");
  EXPECT_EQ(c.DbText("AB  "), "AB  ");
  EXPECT_EQ(c.DbDate(com::Date::FromYmdHms(2014, 3, 1, 13, 30, 0)), com::Variant(com::Date::FromYmd(2014, 3, 1)));
  EXPECT_EQ(c.DbDate(com::Date()), com::Variant(com::Date()));
}

TEST_P(ErpConnectionTest, ConnectRefusesAKeyThatIsNotTheInstallations) {
  orvdata::ErpConnection c;
  c.AccessKey("ABCDEFGHJKLM");
  // The temporary home holds no key yet, so even a key of the right length is refused, with a
  // message of its own.
  EXPECT_COM_ERROR_HAS(c.Connect(Db().ConnectionString()), AccessRefused, "no ERP access key");
  const std::string key = orvdata::Installation::EnsureAccessKey();
  ASSERT_EQ(key.size(), 12U);
  EXPECT_EQ(orvdata::Installation::EnsureAccessKey(), key);  // kept, not made anew
  // The candidates are one of the right length, an empty one and the first 11 of the real key's 12
  // characters; the last would pass if only the given part were compared.
  for (const std::string& wrong : {std::string("ABCDEFGHJKLM"), std::string(""), key.substr(0, 11)}) {
    c.AccessKey(wrong);
    // Caught by hand because the description has to be searched: a refusal must not reveal the key
    // that was expected.
    try {
      c.Connect(Db().ConnectionString());
      ADD_FAILURE() << "accepted " << wrong;
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), AccessRefused);
      EXPECT_EQ(e.Description().find(key), std::string::npos) << "the key is shown: " << e.Description();
    }
    EXPECT_FALSE(c.IsConnected());
  }
  // The refusals leave nothing behind: the same object connects once it has the right key.
  c.AccessKey(key);
  c.Connect(Db().ConnectionString());
  EXPECT_TRUE(c.IsConnected());
}

TEST(ErpConnectionOpen, ADatabaseWithoutTheSchemaIsReported) {
  testsupport::TempDir dir;
  const std::string empty = "Provider=SQLite;Data Source=" + (dir.Path() / "empty.db").string();
  // The temporary connection is destroyed at the end of this statement and leaves an empty
  // database, so the opening below finds the file but no schema in it.
  ado::Connection().Open(empty, ado::OpenMode::CreateIfMissing);
  orvdata::ErpConnection c;
  EXPECT_COM_ERROR_HAS(c.OpenDirect(empty), BadSetting, "holds no ERP schema");
  EXPECT_FALSE(c.IsConnected());
}

// The TEST_P bodies above run only through this instantiation, once for each provider; the plain
// TEST before it is not affected.
INSTANTIATE_FOR_PROVIDERS(ErpConnectionTest);

}  // namespace
