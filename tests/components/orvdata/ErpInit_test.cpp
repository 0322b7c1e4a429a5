// The host command that creates company databases, run as a person runs it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

const std::string kProgram = std::string(PRICESHEET_BINARY_DIR) + "/bin/pricesheet";

// Opens without CreateIfMissing, so a missing file raises an error instead of being created and
// counted as empty.
int32_t StockCount(const std::filesystem::path& file) {
  auto c = std::make_shared<ado::Connection>();
  c->Open("Provider=SQLite;Data Source=" + file.string());
  return c->Execute("select count(*) from stock_items")->Fields(0).Value().ToLong();
}

TEST(ErpInit, CreatesAndRefusesToTouchAnExistingSchemaUnlessForced) {
  testsupport::TempDir home;
  const auto db = home.Path() / "erp.db";
  auto run = [&](std::vector<std::string> args) {
    // Each run is a separate process; passing the same home lets the later ones see the company
    // that the first one configured.
    args.insert(args.begin(), {kProgram, "--home", home.Path().string()});
    return testsupport::Run(args);
  };
  auto created = run({"erp", "init", db.string(), "--demo", "--company", "Demo"});
  ASSERT_EQ(created.status, 0) << created.output;
  EXPECT_EQ(StockCount(db), 300);

  auto again = run({"erp", "init", db.string()});
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("already holds an ERP schema"), std::string::npos) << again.output;
  EXPECT_EQ(StockCount(db), 300);  // untouched

  // Forcing rebuilds the schema, and without --demo no sample rows are loaded, so the 300 stock
  // items drop to 0.
  auto forced = run({"erp", "init", db.string(), "--force"});
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(StockCount(db), 0);

  // The company is configured; its access key is never shown.
  auto settings = run({"settings", "list"});
  // Only the first run passed --company; the later ones leave the current company as it was.
  EXPECT_NE(settings.output.find("CurrentCompany = Demo"), std::string::npos) << settings.output;
  EXPECT_NE(settings.output.find("AccessKey = ********"), std::string::npos) << settings.output;
}

TEST(ErpInit, AFailureLeavesNoFileAndNoPasswordInTheOutput) {
  testsupport::TempDir home;
  // A PostgreSQL host that begins with a slash names a socket folder. No server listens in the
  // temporary one, so the connection fails without touching a network.
  auto bad = testsupport::Run({kProgram, "--home", home.Path().string(), "erp", "init",
                               "Provider=PostgreSQL;Host=" + home.Path().string() + ";Database=x;Password=hunter2"});
  EXPECT_EQ(bad.status, 1) << bad.output;
  EXPECT_EQ(bad.output.find("hunter2"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("Password=********"), std::string::npos) << bad.output;

  // SQLite can create a file but not the folder above it, so this opening must fail.
  const auto nowhere = home.Path() / "missing-folder" / "erp.db";
  auto missing = testsupport::Run({kProgram, "--home", home.Path().string(), "erp", "init", nowhere.string()});
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  auto usage = testsupport::Run({kProgram, "erp", "init"});
  // A missing argument gives status 2, which sets wrong usage apart from a command that ran and
  // failed with 1.
  EXPECT_EQ(usage.status, 2) << usage.output;
}

}  // namespace
