#pragma once
// A database of its own for one test, on either provider: a fresh SQLite file in a temporary
// folder, or a fresh PostgreSQL database on the server named by PRICESHEET_TEST_PG (dropped
// afterwards), so that tests run in parallel. Without PRICESHEET_TEST_PG the PostgreSQL cases
// skip, except under CI=true, where they fail.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "tests/support/TempHome.h"

namespace testsupport {

inline const char* const kSqlite = "SQLite";
inline const char* const kPostgres = "PostgreSQL";

class TestDatabase {
 public:
  explicit TestDatabase(std::string provider) : m_sProvider(std::move(provider)) {}
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  ~TestDatabase() {
    if (m_sDatabase.empty()) return;
    try {
      Admin()->Execute("DROP DATABASE IF EXISTS " + m_sDatabase + " WITH (FORCE)");
    } catch (...) {
      // A database left behind goes with the server's folder.
    }
  }

  // Makes the database; false (with the reason) when this provider cannot be tested here.
  bool Create(std::string* why) {
    if (m_sProvider == kSqlite) {
      m_sConnectionString = "Provider=SQLite;Data Source=" + (m_dir.Path() / "erp.db").string();
      ado::Connection c;
      c.Open(m_sConnectionString, ado::OpenMode::CreateIfMissing);
      return true;
    }
    const char* pg = std::getenv("PRICESHEET_TEST_PG");
    if (pg == nullptr || *pg == '\0') {
      *why = "PRICESHEET_TEST_PG is not set (source <(scripts/postgres start))";
      return false;
    }
    static std::atomic<int> counter{0};
    std::random_device device;
    m_sDatabase =
        "pst_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(device() % 100000);
    Admin()->Execute("CREATE DATABASE " + m_sDatabase);
    auto cs = ado::ConnectionString::Parse(pg);
    cs.Set("Database", m_sDatabase);
    m_sConnectionString = cs.Text();
    return true;
  }

  const std::string& ConnectionString() const { return m_sConnectionString; }
  const std::string& Provider() const { return m_sProvider; }
  const TempDir& Dir() const { return m_dir; }

  std::shared_ptr<ado::Connection> Open() const {
    auto c = std::make_shared<ado::Connection>();
    c->Open(m_sConnectionString);
    return c;
  }

 private:
  std::shared_ptr<ado::Connection> Admin() {
    if (!m_admin) {
      m_admin = std::make_shared<ado::Connection>();
      m_admin->Open(std::getenv("PRICESHEET_TEST_PG"));
    }
    return m_admin;
  }

  std::string m_sProvider;
  TempDir m_dir;
  std::string m_sConnectionString;
  std::string m_sDatabase;
  std::shared_ptr<ado::Connection> m_admin;
};

// The fixture of tests that run on both providers: GetParam() is the provider's name.
class ProviderTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    m_db = std::make_unique<TestDatabase>(GetParam());
    std::string why;
    if (!m_db->Create(&why)) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << why;
      GTEST_SKIP() << why;
    }
  }
  TestDatabase& Db() { return *m_db; }

  std::unique_ptr<TestDatabase> m_db;
};

inline std::string ProviderName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace testsupport

#define INSTANTIATE_FOR_PROVIDERS(Suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Providers, Suite,                                                                          \
                           ::testing::Values(std::string(testsupport::kSqlite), std::string(testsupport::kPostgres)), \
                           testsupport::ProviderName)
