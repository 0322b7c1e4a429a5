/*
 * Checks that the ERP schema and its demo data come out whole or not at all, on each provider the
 * suite is instantiated for. A test opens a connection from the fixture, creates the schema, loads
 * the demo data where it needs rows, and then judges the result by plain SQL counts on that
 * connection. The load has to follow Create, because it fills the tables that Create makes. The
 * last two tests make Create fail, once on a table in its way and once inside its callback, and
 * look at what is left in the database.
 */
#include "components/orvdata/ErpSchema.h"

#include <gtest/gtest.h>

#include "components/orvdata/DemoData.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"

namespace {

// The query must return at least one row, since the first field of the current row is read without
// a check. An ungrouped count(*) does so even on an empty table.
int32_t Count(ado::Connection& c, const std::string& sql) { return c.Execute(sql)->Fields(0).Value().ToLong(); }

class ErpSchemaTest : public testsupport::ProviderTest {};

TEST_P(ErpSchemaTest, CreateRefusesADatabaseThatHasTheSchemaUnlessReplacing) {
  auto db = Db().Open();
  EXPECT_FALSE(orvdata::ErpSchema::Exists(db));
  orvdata::ErpSchema::Create(db);
  EXPECT_TRUE(orvdata::ErpSchema::Exists(db));
  // This row marks the first schema: it must still be counted after the refused Create and be gone
  // after the replacing one.
  db->Execute("insert into units (unit_code, description) values ('X', 'x')");
  EXPECT_COM_ERROR_HAS(orvdata::ErpSchema::Create(db), contracts::erpErr::BadSetting, "already holds an ERP schema");
  EXPECT_EQ(Count(*db, "select count(*) from units"), 1);  // untouched
  orvdata::ErpSchema::Create(db, true);
  EXPECT_EQ(Count(*db, "select count(*) from units"), 0);
}

TEST_P(ErpSchemaTest, DemoDataHasTheListsTheDownloadShows) {
  auto db = Db().Open();
  orvdata::ErpSchema::Create(db);
  orvdata::DemoData::Load(db);
  EXPECT_EQ(Count(*db, "select count(*) from stock_items"), 300);
  // The services of both tables are added up, so the 40 may be split between sales and purchasing
  // in any way.
  EXPECT_GE(Count(*db, "select count(*) from sop_services") + Count(*db, "select count(*) from pop_services"), 40);
  EXPECT_GE(Count(*db, "select count(*) from customers"), 20);
  // Four sales lists (header rows carry the empty product code), with customer-specific and
  // promotional rows.
  EXPECT_EQ(Count(*db, "select count(*) from sop_price_list where product_code = ''"), 4);
  EXPECT_GT(Count(*db, "select count(*) from sop_price_list where customer_code <> ''"), 0);
  // 1899-12-30 is day zero of the OLE date type and stands here for "no start date", so a later
  // date marks a promotional row.
  EXPECT_GT(Count(*db, "select count(*) from sop_price_list where price_start_date > '1899-12-30'"), 0);
  // Every promotional row has the undated row of its product and customer.
  EXPECT_EQ(Count(*db,
                  "select count(*) from sop_price_list d where d.price_start_date > '1899-12-30' and not exists"
                  " (select 1 from sop_price_list u where u.price_list = d.price_list and u.product_code ="
                  " d.product_code and u.customer_code = d.customer_code and u.price_start_date = '1899-12-30')"),
            0);
  // Bolts and screws are priced per hundred, the rest per unit.
  EXPECT_GT(Count(*db, "select count(*) from sop_price_list where unit_qty_per_price = 100 and unit_code_group = 'C'"),
            0);
  EXPECT_GT(Count(*db, "select count(*) from pop_price_list where unit_qty_per_price = 100"), 0);
  // Header rows are left out by their empty product code, so the zero quantity has to occur on a
  // real product row.
  EXPECT_GT(Count(*db, "select count(*) from sop_price_list where product_code <> '' and unit_qty_per_price = 0"), 0);
  // Every detail customer is a customer.
  EXPECT_EQ(Count(*db,
                  "select count(*) from sop_price_list p where p.customer_code <> '' and not exists"
                  " (select 1 from customers c where c.customer = p.customer_code)"),
            0);
  // Purchase lists of two suppliers share the list code P1; every row carries its supplier.
  auto rs = db->Execute(
      "select distinct (customer_code + '-' + price_list) as custpricelist, customer_code, price_list from "
      "pop_price_list where  product_code = '' order by customer_code, price_list");
  // GetRows puts the fields in the first dimension and the rows in the second. Count(2) is
  // therefore the number of lists, and At(0, 2) is the first field, custpricelist, of the third
  // row.
  const com::SafeArray lists = rs->GetRows();
  ASSERT_EQ(lists.Count(2), 3);
  EXPECT_EQ(lists.At(0, 0).ToString(), "S100-P1");
  EXPECT_EQ(lists.At(0, 1).ToString(), "S200-P1");
  EXPECT_EQ(lists.At(0, 2).ToString(), "S200-P2");
  EXPECT_EQ(Count(*db, "select count(*) from pop_price_list where customer_code = ''"), 0);
}

TEST_P(ErpSchemaTest, AFailedCreateLeavesNothingBehind) {
  auto db = Db().Open();
  db->Execute("create table units (unit_code varchar(6))");  // in the way of the schema
  EXPECT_COM_ERROR_HAS(orvdata::ErpSchema::Create(db), ado::adErr::ProviderFailed, "units");
  // The units table made above still gets in the way, yet it alone must not pass for a schema.
  EXPECT_FALSE(orvdata::ErpSchema::Exists(db));
  EXPECT_EQ(db->TransactionLevel(), 0);
  EXPECT_COM_ERROR_HAS(db->Execute("select * from sop_price_list"), ado::adErr::ProviderFailed, "sop_price_list");
}

TEST_P(ErpSchemaTest, AReplacementThatFailsInTheDemoLoadKeepsTheOldDatabase) {
  auto db = Db().Open();
  orvdata::ErpSchema::Create(db);
  orvdata::DemoData::Load(db);
  // Old and new demo data both hold 300 stock items, so that count alone could not tell them
  // apart. Only the old database has this row.
  db->Execute("insert into units (unit_code, description) values ('MINE', 'a person''s')");
  // The callback runs as part of the replacement, when the new tables already take the demo rows.
  // Its error must reach the caller unchanged and bring the old tables back.
  EXPECT_COM_ERROR_HAS(orvdata::ErpSchema::Create(db, true,
                                                  [&] {
                                                    orvdata::DemoData::Load(db);
                                                    throw com::Error(com::vbErr::PathFileAccess, "test", "stopped");
                                                  }),
                       com::vbErr::PathFileAccess, "stopped");
  EXPECT_EQ(db->TransactionLevel(), 0);
  EXPECT_EQ(Count(*db, "select count(*) from units where unit_code = 'MINE'"), 1);
  EXPECT_EQ(Count(*db, "select count(*) from stock_items"), 300);
}

INSTANTIATE_FOR_PROVIDERS(ErpSchemaTest);

}  // namespace
