#include "platform/ado/ProviderModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

// In a process of its own, so that no earlier test has loaded a module: an SQLite company is
// opened and read without the PostgreSQL client library being mapped; a PostgreSQL connection,
// where a server is given, maps it.
TEST(ProviderModuleTest, OnlyAPostgresConnectionLoadsItsClientLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testsupport::TestDatabase db(testsupport::kSqlite);
        std::string why;
        if (!db.Create(&why)) std::_Exit(3);
        auto c = db.Open();
        c->Execute("create table t (n integer)");
        c->Execute("insert into t values (1)");
        if (c->Execute("select n from t")->Fields(0).Value().ToLong() != 1) std::_Exit(4);
        std::_Exit(Mapped("libpq.so") || Mapped("libpricesheet_ado_postgres") ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  const char* pg = std::getenv("PRICESHEET_TEST_PG");
  if (pg == nullptr || *pg == '\0') return;
  EXPECT_EXIT(
      {
        ado::Connection c;
        c.Open(pg);
        std::_Exit(Mapped("libpq.so") && Mapped("libpricesheet_ado_postgres") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ProviderModuleTest, AModuleThatCannotBeLoadedIsNamedWithTheReason) {
  const auto cs = ado::ConnectionString::Parse("Provider=PostgreSQL;Host=localhost");
  EXPECT_COM_ERROR_THAT(ado::detail::ProviderModule::Open("libpricesheet_no_such_module.so", "open", cs),
                        ado::adErr::ProviderNotFound, [](const std::string& text) {
                          EXPECT_NE(text.find("Provider cannot be found"), std::string::npos) << text;
                          EXPECT_NE(text.find("/libpricesheet_no_such_module.so"), std::string::npos) << text;
                        });
  // the data-access library is a module's fine host, but has no such entry point
  EXPECT_COM_ERROR_HAS(ado::detail::ProviderModule::Open("libpricesheet_ado.so", "no_such_entry", cs),
                       ado::adErr::ProviderNotFound, "no entry point no_such_entry");
}

}  // namespace
