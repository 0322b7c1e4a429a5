/*
 * Checks how the provider opens the current company of the installation, how a user switches
 * company through a pick list, which entries the installation refuses, and that the server
 * library's classes can be created by ProgId. The fixture registers two SQLite companies in a
 * temporary home, and the tests read a setting from the open connection to see which of them it
 * reached. Picks and answers are queued on the recording UI service before the call that asks for
 * them. The provider's connection needs the installation's access key before Connect or
 * ChangeConnection can succeed.
 */
#include "components/orvdata/ErpConnectionProvider.h"

#include <gtest/gtest.h>

#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "engine/contracts/CurrencyChecker.h"
#include "engine/contracts/CustomerReader.h"
#include "engine/contracts/ErpErrors.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/contracts/SupplierReader.h"
#include "engine/contracts/UnitChecker.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/ui/RecordingService.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"
#include "tests/support/TempHome.h"

namespace {

using orvdata::Company;
using orvdata::Installation;

// Two SQLite company databases, told apart by their StockValueDecimals setting.
class ErpConnectionProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      const std::string cs =
          "Provider=SQLite;Data Source=" + (dir.Path() / ("co" + std::to_string(i) + ".db")).string();
      auto c = std::make_shared<ado::Connection>();
      // The temporary folder starts empty, so the file has to be created here; a plain open of a
      // missing file fails, as the "Broken" company below relies on.
      c->Open(cs, ado::OpenMode::CreateIfMissing);
      orvdata::ErpSchema::Create(c);
      // Company 0 gets 3 decimals and Company 1 gets 4. Neither is the schema's default of 2, so a
      // connection that missed the company's own row would be noticed.
      c->Execute("update company_settings set value = '" + std::to_string(i + 3) +
                 "' where name = 'StockValueDecimals'");
      Installation::AddCompany(Company{"Company " + std::to_string(i), "Demo " + std::to_string(i), cs});
    }
  }

  testsupport::TempHome home;
  testsupport::TempDir dir;
  std::shared_ptr<ui::RecordingService> recorder = std::make_shared<ui::RecordingService>();
  // Members are built in the order declared, so the recorder must stay above the scope that is
  // initialised from it.
  testsupport::ServiceScope serviceScope{recorder};
};

TEST_F(ErpConnectionProviderTest, ConnectOpensTheCurrentCompanyWithTheInstallationKey) {
  orvdata::ErpConnectionProvider provider;
  // Adding companies makes none of them current. No key has been given yet either, and the error
  // is still the one about the company.
  EXPECT_COM_ERROR_HAS(provider.Connect(), contracts::erpErr::NoCompany, "No current company");
  Installation::SetCurrentCompany("Company 1");
  // The key must exist before a wrong one is tried; with none made, the refusal would be about the
  // missing key and not about the mismatch.
  const std::string key = Installation::EnsureAccessKey();
  provider.Connection()->AccessKey("wrong-key-12");
  EXPECT_COM_ERROR_HAS(provider.Connect(), contracts::erpErr::AccessRefused, "not this installation's");
  provider.Connection()->AccessKey(key);
  auto connection = provider.Connect();
  // Connect hands back the provider's own connection, not a new one, so settings made on
  // Connection() apply to it. The 4 decimals below identify Company 1.
  EXPECT_EQ(connection, provider.Connection());
  EXPECT_EQ(connection->Settings()->StockValueDecimals(), 4);
}

TEST_F(ErpConnectionProviderTest, ChangeConnectionSwitchesToThePickedCompany) {
  Installation::SetCurrentCompany("Company 0");
  orvdata::ErpConnectionProvider provider;
  provider.Connection()->AccessKey(Installation::EnsureAccessKey());
  provider.Connect();
  EXPECT_EQ(provider.Connection()->Settings()->StockValueDecimals(), 3);

  // Picks are zero-based row indexes, so 1 is the second row, Company 1.
  recorder->Pick({1});
  EXPECT_TRUE(provider.ChangeConnection());
  EXPECT_EQ(Installation::CurrentCompany().name, "Company 1");
  EXPECT_EQ(provider.Connection()->Settings()->StockValueDecimals(), 4);  // reconnected
  const auto& shown = recorder->Entries().back().pickList;
  EXPECT_EQ(shown.rows.size(), 2U);
  EXPECT_EQ(shown.rows[1][0], "Company 1");
  // Connection strings can carry passwords. Both companies' strings contain "Data Source", so its
  // absence from each cell shows that the list does not display them.
  for (const auto& row : shown.rows) {
    for (const auto& cell : row) EXPECT_EQ(cell.find("Data Source"), std::string::npos) << cell;
  }

  // An empty pick stands for a cancelled list. Company 1 from the switch above stays current.
  recorder->Pick({});  // cancelled
  EXPECT_FALSE(provider.ChangeConnection());
  EXPECT_EQ(Installation::CurrentCompany().name, "Company 1");
}

TEST_F(ErpConnectionProviderTest, ACompanyThatCannotBeOpenedDoesNotBecomeCurrent) {
  // Adding a company does not open its database: this file is never created, and the error comes
  // only when the company is picked.
  Installation::AddCompany(Company{"Broken", "", "Provider=SQLite;Data Source=" + (dir.Path() / "gone.db").string()});
  Installation::SetCurrentCompany("Company 0");
  orvdata::ErpConnectionProvider provider;
  provider.Connection()->AccessKey(Installation::EnsureAccessKey());
  provider.Connect();
  const auto companies = Installation::Companies();
  // The row is looked up by name because the position of the new company is not assumed. The
  // search has no end check and relies on "Broken" having just been added; it also relies on the
  // pick list showing the companies in this same order.
  size_t broken = 0;
  while (companies[broken].name != "Broken") ++broken;
  recorder->Pick({broken});
  // The failure reaches the caller as the data provider's own error, while the stored current
  // company remains the one that worked.
  EXPECT_COM_ERROR_HAS(provider.ChangeConnection(), ado::adErr::ProviderFailed, "does not exist");
  EXPECT_EQ(Installation::CurrentCompany().name, "Company 0");
}

TEST(ErpConnectionProviderEmpty, WithoutCompaniesChangeConnectionSaysSoAndGivesFalse) {
  testsupport::TempHome home;
  auto recorder = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recorder);
  // The notice is a message box, so an answer must be waiting although there is no list to pick
  // from.
  recorder->Answer(1);
  orvdata::ErpConnectionProvider provider;
  EXPECT_FALSE(provider.ChangeConnection());
  ASSERT_EQ(recorder->Messages().size(), 1U);
  EXPECT_NE(recorder->Messages()[0].text.find("No company databases are configured"), std::string::npos);
}

TEST(Installation, KeepsCompaniesAndRefusesBadNamesAndKeys) {
  testsupport::TempHome home;
  // Each refused call reports its own cause: a backslash in the name, a connection string without
  // a Provider, a key of 5 characters where 12 are asked for, and a current company that was never
  // added.
  EXPECT_COM_ERROR_HAS(Installation::AddCompany(Company{"a\\b", "", "Provider=SQLite;Data Source=x"}),
                       contracts::erpErr::BadSetting, "company name");
  EXPECT_COM_ERROR_HAS(Installation::AddCompany(Company{"ok", "", "Data Source=x"}), contracts::erpErr::BadSetting,
                       "names no Provider");
  EXPECT_COM_ERROR_HAS(Installation::SetAccessKey("short"), contracts::erpErr::BadSetting, "12 characters");
  EXPECT_COM_ERROR_HAS(Installation::SetCurrentCompany("nobody"), contracts::erpErr::NoCompany, "nobody");
  Installation::AddCompany(Company{"Main", "Main company", "Provider=PostgreSQL;Host=h;Password=pw"});
  const auto found = Installation::FindCompany("Main");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->connectionString, "Provider=PostgreSQL;Host=h;Password=pw");
  // The stored string keeps the password, since it is needed to connect; only the masked form
  // hides it. The two characters "pw" become eight asterisks, so the mask does not give away the
  // length.
  EXPECT_EQ(orvdata::MaskedConnectionString(*found), "Provider=PostgreSQL;Host=h;Password=********");
  EXPECT_TRUE(Installation::RemoveCompany("Main"));
  EXPECT_TRUE(Installation::Companies().empty());
}

TEST(OrvDataServer, TheEngineCreatesTheClassesByProgIdThroughTheContracts) {
  testsupport::TempHome home;
  // The library has to be registered first, because CreateObject finds the classes by ProgId
  // alone.
  com::ClassRegistry::RegisterServer(ORVDATA_LIBRARY_PATH);
  for (const char* progId :
       {contracts::kErpConnectionProviderProgId, contracts::kErpConnectionProgId, contracts::kErpStatementProgId,
        contracts::kCustomerReaderProgId, contracts::kSupplierReaderProgId, contracts::kUnitCheckerProgId,
        contracts::kCurrencyCheckerProgId}) {
    EXPECT_TRUE(com::CreateObject(progId)) << progId;
  }
  auto provider = com::CreateObject(contracts::kErpConnectionProviderProgId);
  // The engine sees the object only through its contract, so the cast must succeed on an object
  // made by ProgId; the assertion stops the test before a null pointer is used.
  auto typed = std::dynamic_pointer_cast<contracts::ErpConnectionProvider>(provider);
  ASSERT_TRUE(typed);
  // Creating the provider opens nothing, and DatabaseKind can be read from the connection even so.
  EXPECT_FALSE(typed->Connection()->IsConnected());
  // And by member name, as a late-bound client.
  EXPECT_EQ(provider->Get("Connection").ToObject()->Get("DatabaseKind"), com::Variant(int32_t{3}));
}

}  // namespace
