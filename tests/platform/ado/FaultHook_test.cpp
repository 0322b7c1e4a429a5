// The fault hook is read once per process from its environment, so each case runs in a child
// process of its own (a death test in the thread-safe style, which starts the program afresh).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/com/Error.h"
#include "tests/support/TempHome.h"

namespace {

// Opens an SQLite database and makes four more calls that reach it, with the hook told `plan` (where
// "LOG" stands for a log file of the child's own), then prints what became of each call: "-" done,
// "F" the injected fault, "e" a failure of the database itself (a rollback with nothing to roll
// back), "B" the hook refusing its plan, followed by the lines of the log, and exits.
[[noreturn]] void FiveCalls(std::string plan) {
  testsupport::TempDir dir;
  const std::string log = (dir.Path() / "calls.log").string();
  if (const size_t at = plan.find("LOG"); at != std::string::npos) plan.replace(at, 3, log);
  ::setenv("PRICESHEET_ADO_FAULT", plan.c_str(), 1);
  ado::Connection c;
  std::string outcomes;
  const auto call = [&](auto&& f) {
    try {
      f();
      outcomes += '-';
    } catch (const com::Error& e) {
      const std::string& d = e.Description();
      outcomes += d.find("injected fault") != std::string::npos          ? 'F'
                  : d.find("PRICESHEET_ADO_FAULT:") != std::string::npos ? 'B'
                                                                         : 'e';
    }
  };
  call([&] {
    c.Open("Provider=SQLite;Data Source=" + (dir.Path() / "db.sqlite").string(), ado::OpenMode::CreateIfMissing);
  });
  for (int i = 0; i < 2; ++i) {
    call([&] { c.Backend().Begin(); });
    call([&] { c.Backend().Rollback(); });
  }
  std::string text = outcomes + "\n";
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) text += line + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(FaultHookTest, FailsLogsAndRefusesAsItsEnvironmentSays) {
#if !PRICESHEET_ADO_FAULT_HOOK
  GTEST_SKIP() << "built without the fault hook";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* plan;
    const char* says;  // a regular expression over what FiveCalls prints
  } cases[] = {
      // nothing asked: every call is made
      {"", "^-----\n$"},
      // one call failed: its transaction never began, so the rollback after it fails for real
      {"fail:2", "^-Fe--\n$"},
      {"fail:5", "^----F\n$"},
      // from a call on, every call fails, the opening included
      {"fail:3-", "^--FFF\n$"},
      {"fail:1-", "^Feeee\n$"},
      // the log names every call, its provider and its statement, and marks the failed one
      {"log:LOG,fail:4",
       "^---Fe\n1\tSQLite\tOpen\t[^\n]*db.sqlite\n2\tSQLite\tBeginTrans\tBEGIN IMMEDIATE\n"
       "3\tSQLite\tRollbackTrans\tROLLBACK\n4\tSQLite\tBeginTrans\tBEGIN IMMEDIATE\tfailed\n"
       "5\tSQLite\tRollbackTrans\tROLLBACK\n$"},
      // a plan the hook cannot read fails every call rather than run without it
      {"fail:0", "^Beeee\n$"},
      {"fail:x,log:LOG", "^Beeee\n$"},
      {"stop:3-", "^Beeee\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    EXPECT_EXIT(FiveCalls(c.plan), ::testing::ExitedWithCode(0), c.says);
  }
}

}  // namespace
