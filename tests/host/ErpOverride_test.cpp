// The one-run ERP connection of the workbook commands (--erp): it lives in memory only, never in
// the settings file, and a person's companies are left alone.

#include "host/commands/WorkbookSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "components/orvdata/Installation.h"
#include "engine/contracts/ErpConnection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "tests/support/TempHome.h"

namespace {

using orvdata::Installation;

// A settings home of its own with the ERP data component registered, as `setup` leaves it: the
// host reaches the component's administration by ProgID only.
class ErpHome : public testsupport::TempHome {
 public:
  ErpHome() { com::ClassRegistry::RegisterServer(std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib" / "OrvData.so"); }
};

struct ErpState {
  std::optional<std::string> current;
  std::vector<std::string> companies;  // "name|description|connection string"
  bool operator==(const ErpState&) const = default;
};

ErpState State() {
  ErpState state;
  state.current =
      registry::Store::Current().GetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue);
  for (const auto& c : Installation::Companies()) {
    state.companies.push_back(c.name + "|" + c.description + "|" + c.connectionString);
  }
  return state;
}

std::ostream& operator<<(std::ostream& out, const ErpState& state) {
  out << "current=" << state.current.value_or("(none)");
  for (const auto& c : state.companies) out << " [" << c << "]";
  return out;
}

class ErpOverrideTest : public ::testing::Test {
 protected:
  void AddCurrent(const std::string& name) {
    Installation::AddCompany(orvdata::Company{name, "a person's", host::ErpConnectionString("/data/" + name + ".db")});
    Installation::SetCurrentCompany(name);
  }
  ErpHome home;
  const std::string given = (home.Path() / "given.db").string();
};

std::optional<std::string> FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ErpOverrideTest, TheSettingsFileIsNeverWritten) {
  for (const bool companyBefore : {false, true}) {
    SCOPED_TRACE(companyBefore ? "with a company before" : "without a company before");
    ErpHome fresh;
    if (companyBefore) AddCurrent("Mine");
    const auto file = registry::Store::Current().File();
    const auto bytesBefore = FileText(file);
    const ErpState before = State();
    const std::string connection = "Provider=PostgreSQL;Host=db;Database=erp;Password=SECRET7";
    {
      host::ErpOverride override(connection);
      EXPECT_EQ(Installation::CurrentCompany().connectionString, connection);
      EXPECT_TRUE(Installation::AccessKey().has_value()) << "the run has an access key";
      EXPECT_EQ(FileText(file), bytesBefore) << "a kill now must leave nothing behind";
      registry::Store::Current().SetText("HKEY_CURRENT_USER\\Software\\Other", "A", "1");  // someone else writes
      EXPECT_EQ(FileText(file)->find("SECRET7"), std::string::npos);
      EXPECT_EQ(FileText(file)->find(override.Company()), std::string::npos);
    }
    registry::Store::Current().DeleteKey("HKEY_CURRENT_USER\\Software\\Other");
    EXPECT_FALSE(Installation::AccessKey().has_value()) << "the run's access key is not kept";
    EXPECT_EQ(State(), before);
  }
}

TEST_F(ErpOverrideTest, APersonsCommandLineCompanyIsNeitherUsedNorRemoved) {
  AddCurrent("command-line");
  Installation::AddCompany(orvdata::Company{"command-line 2", "also a person's", host::ErpConnectionString("/x.db")});
  const ErpState before = State();
  {
    host::ErpOverride override(given);
    EXPECT_EQ(override.Company(), "command-line 3");
    const auto current = Installation::CurrentCompany();
    EXPECT_EQ(current.name, override.Company());
    EXPECT_EQ(current.connectionString, host::ErpConnectionString(given));
    EXPECT_EQ(Installation::FindCompany("command-line")->connectionString,
              host::ErpConnectionString("/data/command-line.db"));
  }
  EXPECT_EQ(State(), before);
}

TEST_F(ErpOverrideTest, WithoutACompanyBeforeTheRunNoneIsLeftAfterIt) {
  const ErpState before = State();
  {
    host::ErpOverride override(given);
    EXPECT_EQ(Installation::CurrentCompany().connectionString, host::ErpConnectionString(given));
  }
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(before.current.has_value());
}

}  // namespace
