/*
 * Exercises a statement object that collects text and parameters, then hands out a command to be
 * filled by parameter name and run. The fixture creates the schema over one connection and opens
 * the ERP connection on the same database. The tests follow a statement through repeated runs, a
 * reset with new text, and use before its connection is set or open.
 */
#include "components/orvdata/ErpStatement.h"

#include <gtest/gtest.h>

#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

class ErpStatementTest : public testsupport::ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    // A skip or a failed assertion in the base SetUp only returns from that function, so it must
    // be checked here before a database is used.
    if (IsSkipped() || HasFailure()) return;
    orvdata::ErpSchema::Create(Db().Open());
    connection->OpenDirect(Db().ConnectionString());
  }
  std::shared_ptr<orvdata::ErpConnection> connection = std::make_shared<orvdata::ErpConnection>();
};

// The way the data classes use a statement: text and parameters once, then values by name.
TEST_P(ErpStatementTest, PreparedOnceAndRunWithValuesByName) {
  orvdata::ErpStatement insert;
  insert.StatementConnection(connection);
  insert.CommandText("insert into units (unit_code, description) values (?, ?)");
  insert.AddTextParameter("unit_code", 6);
  insert.AddTextParameter("description", 30);
  insert.Prepared(true);
  // Setup may already have compiled statements on this connection, so only the difference is
  // compared: three runs, one compilation.
  const int64_t before = connection->AdoConnection()->StatementsCompiled();
  for (const char* code : {"BAG", "ROLL", "SET"}) {
    auto cmd = insert.Command();
    cmd->Parameters("unit_code").Value(connection->DbText(code));
    cmd->Parameters("description").Value(std::string("A ") + code);
    cmd->Execute();
  }
  EXPECT_EQ(connection->AdoConnection()->StatementsCompiled() - before, 1);
  // Seven characters do not fit the declared size of 6. The error comes when the value is set,
  // without Execute being called.
  EXPECT_COM_ERROR_HAS(insert.Command()->Parameters("unit_code").Value("TOOLONG"), ado::adErr::DataOverflow,
                       "'unit_code'");

  orvdata::ErpStatement read;
  read.StatementConnection(connection);
  read.CommandText("select description from units where unit_code = ?");
  read.AddTextParameter("unit_code", 6);
  read.AddNumberParameter("unused_is_refused");
  EXPECT_COM_ERROR_HAS(read.Command()->Execute(), ado::adErr::InvalidArgument, "1 placeholders but 2 parameters");
  read.ResetStatement();
  EXPECT_FALSE(read.Prepared());
  // Question marks have no names, so the parameters are added in the order of the marks: d for the
  // selected value first, then unit_code for the condition.
  read.CommandText("select description, ? as d from units where unit_code = ?");
  read.AddDateParameter("d");
  read.AddTextParameter("unit_code", 6);
  auto cmd = read.Command();
  cmd->Parameters("d").Value(com::Date::FromYmd(2014, 1, 31));
  cmd->Parameters("unit_code").Value("ROLL");
  auto rs = cmd->Execute();
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields("Description").Value().ToString(), "A ROLL");
}

TEST_P(ErpStatementTest, AStatementWithoutAConnectionSaysSo) {
  orvdata::ErpStatement statement;
  statement.CommandText("select 1");
  EXPECT_COM_ERROR_HAS(statement.Command(), contracts::erpErr::NotConnected, "StatementConnection not set");
  // A connection given before it is opened is used as it is when the command runs.
  auto later = std::make_shared<orvdata::ErpConnection>();
  statement.StatementConnection(later);
  // Command() itself succeeds on a closed connection that has been set; the failure belongs to
  // Execute.
  EXPECT_COM_ERROR_HAS(statement.Command()->Execute(), ado::adErr::ConnectionNotOpen, "not open");
  later->OpenDirect(Db().ConnectionString());
  EXPECT_EQ(statement.Command()->Execute()->Fields(0).Value().ToLong(), 1);
}

INSTANTIATE_FOR_PROVIDERS(ErpStatementTest);

}  // namespace
