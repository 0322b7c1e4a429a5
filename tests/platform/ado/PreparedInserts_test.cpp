// Prepared inserts run many times inside a transaction, as a list is saved: a provider may send
// them ahead of their answers, but every row must be there for the next query and the commit,
// and a failing one must never let the transaction end as if it had succeeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Date.h"
#include "platform/com/Error.h"
#include "tests/platform/ado/TestDatabase.h"

namespace {

using testsupport::ProviderTest;

class PreparedInsertsTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    if (IsSkipped()) return;
    c = Db().Open();
    c->Execute("create table t (code varchar(8) primary key, n integer)");
    insert.ActiveConnection(c);
    insert.CommandText("insert into t (code, n) values (?, ?)");
    insert.AppendParameter(insert.CreateParameter("code", ado::adVarChar, 8));
    insert.AppendParameter(insert.CreateParameter("n", ado::adInteger, 0));
    insert.Prepared(true);
  }

  void Insert(const std::string& code, int32_t n) {
    insert.Parameters(0).Value(code);
    insert.Parameters(1).Value(n);
    insert.Execute();
  }

  int32_t Count(ado::Connection& on) { return on.Execute("select count(*) from t")->Fields(0).Value().ToLong(); }

  std::shared_ptr<ado::Connection> c;
  ado::Command insert;
};

TEST_P(PreparedInsertsTest, EveryRowIsSeenByTheNextQueryAndKeptByTheCommit) {
  c->BeginTrans();
  for (int32_t i = 0; i < 1300; ++i) Insert("A" + std::to_string(i), i);
  EXPECT_EQ(Count(*c), 1300);
  for (int32_t i = 0; i < 100; ++i) Insert("B" + std::to_string(i), i);
  // one whose count of rows is asked for is run at once
  insert.Parameters(0).Value("C");
  int64_t affected = 0;
  insert.Execute(&affected);
  EXPECT_EQ(affected, 1);
  c->CommitTrans();
  EXPECT_EQ(Count(*Db().Open()), 1401);
  auto rs = c->Execute("select n from t where code = 'A1299'");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value().ToLong(), 1299);
}

TEST_P(PreparedInsertsTest, AFailingInsertIsRaisedWithItsStatementBeforeTheTransactionEnds) {
  // A failure early among many inserts (its answer read while later ones are still being sent),
  // in the middle, and among the last ones (read by the commit).
  for (const int32_t failing : {10, 400, 2990}) {
    SCOPED_TRACE("failing insert " + std::to_string(failing));
    std::string raised;
    try {
      c->BeginTrans();
      for (int32_t i = 0; i < 3000; ++i) Insert(i == failing ? "A7" : "A" + std::to_string(i), i);
      c->CommitTrans();
    } catch (const com::Error& e) {
      raised = e.Description();
      c->RollbackTrans();
    }
    std::string lower = raised;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_NE(lower.find("unique"), std::string::npos) << raised;
    EXPECT_NE(raised.find("insert into t (code, n)"), std::string::npos) << raised;
    EXPECT_EQ(Count(*c), 0);
    EXPECT_EQ(Count(*Db().Open()), 0);
  }
  // the connection goes on
  c->BeginTrans();
  Insert("ok", 1);
  c->CommitTrans();
  EXPECT_EQ(Count(*Db().Open()), 1);
}

TEST_P(PreparedInsertsTest, ARollbackDropsWhatWasSent) {
  c->BeginTrans();
  for (int32_t i = 0; i < 50; ++i) Insert("A" + std::to_string(i), i);
  c->RollbackTrans();
  EXPECT_EQ(Count(*c), 0);
  // outside a transaction each insert is its own, and done when Execute returns
  Insert("solo", 1);
  EXPECT_EQ(Count(*Db().Open()), 1);
}

// A command run again binds only the parameters that changed: every change must reach the
// database, by whichever setter it came, and a value left alone must stay bound, also after a
// run that failed.
TEST_P(PreparedInsertsTest, EachRunStoresTheValuesAsTheyStandAfterAnyChange) {
  c->Execute("create table w (id integer primary key, tx varchar(30), x double precision, d date)");
  ado::Command command;
  command.ActiveConnection(c);
  command.CommandText("insert into w (id, tx, x, d) values (?, ?, ?, ?)");
  for (auto [name, type, size] : {std::tuple("id", ado::adInteger, 0), std::tuple("tx", ado::adVarChar, 30),
                                  std::tuple("x", ado::adDouble, 0), std::tuple("d", ado::adDate, 0)}) {
    command.AppendParameter(command.CreateParameter(name, type, size));
  }
  command.Prepared(true);
  ado::Parameter& tx = command.Parameters("tx");
  ado::Parameter& x = command.Parameters("x");
  ado::Parameter& d = command.Parameters("d");
  const std::string a = "a text too long to be inline 1";
  const std::string b = "another, shorter text";  // held in a's room
  int32_t id = 0;
  const auto run = [&] {
    command.Parameters("id").Value(com::Variant(++id));
    command.Execute();
  };
  tx.Value(a);
  x.Value(1.5);
  d.Value(com::Date::FromYmd(2026, 1, 2));
  run();
  run();  // nothing else changed
  tx.Value(b);
  x.Value(2.5);
  run();
  tx.Value(com::Variant::Null());
  d.Value(com::Variant());
  run();
  tx.Value(b.c_str());  // back to a value it had before
  d.Value(com::Date::FromYmd(2026, 1, 2));
  x.Value(com::Variant(3));  // through the general setter
  run();
  --id;
  EXPECT_THROW(run(), com::Error);  // the same id again
  run();                            // the values of the failed run, under the next id
  std::vector<std::string> rows;
  auto rs = c->Execute("select id, tx, x, d from w order by id");
  while (!rs->Eof()) {
    std::string row;
    for (int32_t f = 0; f < 4; ++f) {
      const com::Variant& v = rs->Fields(f).Value();
      row += (f ? "|" : "") + (v.IsNull() ? "NULL" : f == 3 ? v.ToDate().ToIso() : v.ToString());
    }
    rows.push_back(row);
    rs->MoveNext();
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1|" + a + "|1.5|2026-01-02", "2|" + a + "|1.5|2026-01-02",
                                            "3|" + b + "|2.5|2026-01-02", "4|NULL|2.5|NULL", "5|" + b + "|3|2026-01-02",
                                            "6|" + b + "|3|2026-01-02"}));
}

INSTANTIATE_FOR_PROVIDERS(PreparedInsertsTest);

}  // namespace
