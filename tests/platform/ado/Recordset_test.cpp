/*
 * Runs recordsets against real databases, once for each provider, and checks how rows and fields
 * are read. A fixture opens a connection and fills one small table before each test, and most
 * tests then open a query on it and step through the result. Fields are read from the current
 * record, so the order of reads and moves decides what a test sees. The program's global
 * allocation operators are also replaced here, with a counter that one test switches on around a
 * loop of field lookups.
 */
#include "platform/ado/Recordset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

// Counts the allocations of this test program while a test asks for it: reading a field by
// name, as the engine does for every field of every row, must not allocate.
namespace {
// Atomic because the replaced operator new serves the whole program, whichever thread calls it. It
// stays false outside the measured loop, so other allocations go uncounted.
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

// GCC takes the free() in these replacements for a mismatch with new; they are the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Counted before the allocation is tried, so a request that fails counts too. The standard array
  // form of new forwards here and is counted as well.
  if (g_countAllocations) ++g_allocations;
  // malloc(0) may return null, which would be taken for exhausted memory and thrown as bad_alloc,
  // so an empty request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free; the sized form has no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using com::Variant;

class RecordsetTest : public testsupport::ProviderTest {
 protected:
  // A skip or failure in the base SetUp returns only from that function, so it is checked again
  // before the database is used. The rows cover trailing spaces, a NULL name and a negative
  // credit, and the tests rely on these exact values.
  void SetUp() override {
    ProviderTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    c = Db().Open();
    c->Execute("create table customers (customer varchar(8), Name varchar(40), credit double precision)");
    c->Execute("insert into customers values ('C1', 'Abbey Hardware  ', 100.5)");
    c->Execute("insert into customers values ('C2', NULL, 0)");
    c->Execute("insert into customers values ('C3', 'Castle Supplies', -2)");
  }
  // Opens the statement on the fixture's connection; the result stands on its first row, or at EOF
  // if there is none.
  std::shared_ptr<ado::Recordset> Query(const std::string& sql) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->ActiveConnection(c);
    rs->Open(sql);
    return rs;
  }
  std::shared_ptr<ado::Connection> c;
};

TEST_P(RecordsetTest, FieldsByNameInAnyCaseOrByPosition) {
  auto rs = Query("select customer, name, credit from customers order by customer");
  EXPECT_EQ(rs->FieldCount(), 3);
  EXPECT_EQ(rs->Fields("CUSTOMER").Value(), Variant("C1"));
  EXPECT_EQ(rs->Fields("Name").Value(), Variant("Abbey Hardware  "));  // kept as stored
  EXPECT_EQ(rs->Fields("name").Value(), rs->Fields(1).Value());
  EXPECT_DOUBLE_EQ(rs->Fields("Credit").Value().ToDouble(), 100.5);
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields("NAME").Value().IsNull());
  EXPECT_COM_ERROR_HAS(rs->Fields("nme"), ado::adErr::ItemNotFound, "no field named 'nme'");
  // Positions count from 0, so with three fields 3 is the first one out of range.
  EXPECT_COM_ERROR_HAS(rs->Fields(3), ado::adErr::ItemNotFound, "no field 3");
}

TEST_P(RecordsetTest, FieldsByNameAllocateNothing) {
  // names longer than a short string's own buffer, as the engine's are (vat_inclusive_flag)
  auto rs = Query(
      "select customer as customer_account_code, name as customer_full_name, credit as credit_limit_amount"
      " from customers order by customer");
  double sum = 0;
  // The query is already open, so only the lookups and value reads are measured.
  g_allocations = 0;
  g_countAllocations = true;
  for (int i = 0; i < 100; ++i) {
    for (const char* name : {"credit_limit_amount", "CUSTOMER_ACCOUNT_CODE", "Customer_Full_Name"}) {
      sum += rs->Fields(name).Value().IsNull() ? 0 : 1;
    }
  }
  // Switched off before the checks and the next query, which may allocate.
  g_countAllocations = false;
  EXPECT_EQ(g_allocations, 0);
  // 100 rounds of 3 names, with no NULL in the row of C1, give 300: each lookup found a real
  // value.
  EXPECT_EQ(sum, 300);

  // Of two fields with one name the first is found, whichever field was read before.
  auto twice = Query("select customer, credit, name as CUSTOMER from customers order by 1");
  // Reading credit, field 1, comes first on purpose: a search going on from there would reach
  // field 2, the name, before field 0.
  EXPECT_EQ(twice->Fields("credit").Value().ToDouble(), 100.5);
  EXPECT_EQ(twice->Fields("customer").Value(), Variant("C1"));
}

TEST_P(RecordsetTest, ReadsForwardToEofAndThenRefusesTheCurrentRecord) {
  auto rs = Query("select customer from customers where customer > 'C1' order by customer");
  std::vector<std::string> seen;
  while (!rs->Eof()) {
    seen.push_back(rs->Fields(0).Value().ToString());
    rs->MoveNext();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"C2", "C3"}));
  EXPECT_COM_ERROR_HAS(rs->Fields(0).Value(), ado::adErr::NoCurrentRecord, "EOF");
  // Moving on past the end raises an error instead of quietly staying at EOF.
  EXPECT_COM_ERROR_HAS(rs->MoveNext(), ado::adErr::NoCurrentRecord, "EOF");
  rs->Close();
  EXPECT_COM_ERROR_HAS(rs->Eof(), ado::adErr::ObjectClosed, "closed");
  // An empty result is at EOF at once.
  EXPECT_TRUE(Query("select customer from customers where customer = 'none'")->Eof());
}

TEST_P(RecordsetTest, NumbersAreReadAsTheDatabaseWritesThem) {
  if (GetParam() != testsupport::kPostgres) GTEST_SKIP() << "the server's own forms of numbers";
  // Shortest forms, exponents, the values without a number, and a numeric beyond a double.
  auto rs = Query(
      "select 13.75::float8, 0.1::float8, 1e+30::float8, 1.5e-07::float8, '-Infinity'::float8,"
      " 'NaN'::float8, 12345678901234567890.5::numeric, 1e400::numeric, -0.5::numeric");
  ASSERT_FALSE(rs->Eof());
  // The result of IfDouble is dereferenced unchecked, so each column, the numeric ones included,
  // must arrive as a double.
  const auto number = [&](int32_t f) { return *rs->Fields(f).Value().IfDouble(); };
  EXPECT_EQ(number(0), 13.75);
  EXPECT_EQ(number(1), 0.1);
  EXPECT_EQ(number(2), 1e30);
  EXPECT_EQ(number(3), 1.5e-07);
  EXPECT_EQ(number(4), -HUGE_VAL);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(number(5)));
  EXPECT_EQ(number(6), 12345678901234567890.5);
  EXPECT_EQ(number(7), HUGE_VAL) << "out of range reads as the C library reads it";
  EXPECT_EQ(number(8), -0.5);
}

TEST_P(RecordsetTest, GetRowsGivesFieldsByRecordsOfTheRemainingRows) {
  auto rs = Query("select customer, name, credit from customers order by customer");
  // Leaves C1 behind, so GetRows starts at C2 and takes two records.
  rs->MoveNext();
  const com::SafeArray rows = rs->GetRows();
  EXPECT_EQ(rows.LBound(1), 0);
  EXPECT_EQ(rows.UBound(1), 2);  // fields
  EXPECT_EQ(rows.LBound(2), 0);
  EXPECT_EQ(rows.UBound(2), 1);  // records C2, C3
  // The field index comes first, then the record: At(2, 1) below is the credit of C3.
  EXPECT_EQ(rows.At(0, 0), Variant("C2"));
  EXPECT_TRUE(rows.At(1, 0).IsNull());
  EXPECT_EQ(rows.At(1, 1), Variant("Castle Supplies"));
  EXPECT_DOUBLE_EQ(rows.At(2, 1).ToDouble(), -2.0);
  EXPECT_TRUE(rs->Eof());
  // At EOF: no records, the fields still counted.
  const com::SafeArray none = rs->GetRows();
  EXPECT_EQ(none.Count(1), 3);
  EXPECT_EQ(none.Count(2), 0);
  // A limited GetRows leaves the rest.
  auto limited = Query("select customer from customers order by customer");
  // Two of the three records are taken, so C3 becomes the current one.
  EXPECT_EQ(limited->GetRows(2).Count(2), 2);
  EXPECT_EQ(limited->Fields(0).Value(), Variant("C3"));
}

TEST_P(RecordsetTest, ARecordsetOpenedOnACommandRunsIt) {
  auto cmd = std::make_shared<ado::Command>();
  cmd->ActiveConnection(c);
  cmd->CommandText("select name from customers where customer = ?");
  cmd->AppendParameter(cmd->CreateParameter("customer", ado::adVarChar, 8, "C3"));
  ado::Recordset rs;
  // The recordset is given no connection of its own; it takes the command's, as the last check
  // shows.
  rs.Open(Variant(cmd));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields("NAME").Value(), Variant("Castle Supplies"));
  EXPECT_EQ(rs.ActiveConnection(), c);
}

TEST_P(RecordsetTest, RunningACommandAgainKeepsTheRowsOfItsEarlierRecordset) {
  auto cmd = std::make_shared<ado::Command>();
  cmd->ActiveConnection(c);
  cmd->CommandText("select customer from customers where customer >= ? order by customer");
  cmd->AppendParameter(cmd->CreateParameter("customer", ado::adVarChar, 8, "C1"));
  auto first = cmd->Execute();
  // Changed before any row of the first result is read, so that result must not depend on the
  // parameter's present value.
  cmd->Parameters(0).Value("C3");
  auto second = cmd->Execute();
  std::vector<std::string> a;
  for (; !first->Eof(); first->MoveNext()) a.push_back(first->Fields(0).Value().ToString());
  EXPECT_EQ(a, (std::vector<std::string>{"C1", "C2", "C3"}));
  ASSERT_FALSE(second->Eof());
  EXPECT_EQ(second->Fields(0).Value(), Variant("C3"));
}

TEST_P(RecordsetTest, MembersCanBeCalledByName) {
  auto rs = Query("select customer from customers order by customer");
  EXPECT_FALSE(rs->Get("EOF").ToBool());
  // Taken once and kept across MoveNext, so the second read shows whether it sees the new record.
  auto field = rs->Get("Fields", {Variant("Customer")}).ToObject();
  EXPECT_EQ(field->Get("Value"), Variant("C1"));
  rs->Call("MoveNext");
  EXPECT_EQ(field->Get("Value"), Variant("C2"));  // a field follows its recordset
  rs->Let("CursorLocation", Variant(ado::adUseServer));
  EXPECT_EQ(rs->CursorLocation(), ado::adUseServer);
}

INSTANTIATE_FOR_PROVIDERS(RecordsetTest);

}  // namespace
