// The one-run ERP connection of the workbook commands (--erp): the settings it changes are put
// back afterwards and when it fails part way, and a person's companies are left alone.

#include "host/commands/WorkbookSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

TEST_F(ErpOverrideTest, AFailureAtAnyWriteLeavesTheSettingsAsTheyWere) {
  for (const bool companyBefore : {false, true}) {
    for (int failAt = 0; failAt < 3; ++failAt) {
      for (const bool afterTheWrite : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "company before " << companyBefore << ", write " << failAt
                                          << (afterTheWrite ? " done, then failing" : " failing"));
        ErpHome fresh;
        if (companyBefore) AddCurrent("Mine");
        const ErpState before = State();
        int writes = 0;
        auto failing = [&](const std::function<void()>& write) {
          const bool fail = writes++ == failAt;
          if (fail && !afterTheWrite) throw com::Error(com::vbErr::PathFileAccess, "test", "write refused");
          write();
          if (fail) throw com::Error(com::vbErr::PathFileAccess, "test", "write failed after it was made");
        };
        EXPECT_THROW(host::ErpOverride(given, failing), com::Error);
        EXPECT_EQ(writes, failAt + 1);
        EXPECT_EQ(State(), before);
      }
    }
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
