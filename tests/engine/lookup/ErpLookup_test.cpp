// The readers' shared read by code: fields by the reader's names in any case, found once for a
// statement's rows, and answers that follow the connection's look-ups when they are let go.

#include "engine/lookup/ErpLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/contracts/ErpConnection.h"
#include "engine/core/ErrorTrap.h"
#include "platform/ado/AdoConstants.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"

namespace OrvPriceListEx {
namespace {

class ErpLookupTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost) values "
        "('X1', 'First', 1, 'EA', 1), ('X2', 'Second', 2, NULL, 1)");
  }

  // "description|price|unit" of the code, or "none".
  std::string Read(ErpLookup& lookup, const std::string& code) {
    ErrorTrap trap("Read", "ErpLookupTest");
    if (!lookup.Seek(trap, "product", code)) return "none";
    const com::Variant& unit = lookup.Field(2);
    return lookup.Field(0).ToString() + "|" + lookup.Field(1).ToString() + "|" +
           (unit.IsNull() ? "NULL" : unit.ToString());
  }
};

constexpr std::string_view kFields[] = {"DESCRIPTION", "Price", "unit_code", "no_such_column"};

TEST_P(ErpLookupTest, FieldsComeByTheReadersNamesWhereverTheStatementHasThem) {
  ErpLookup lookup(kFields);
  lookup.Connection(m_erp);
  ErrorTrap trap("Prepare", "ErpLookupTest");
  lookup.Prepare(trap, "select unit_code, price, product, description from stock_items where product = ?", "product");
  // read from the database, then answered from the connection's look-ups
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(Read(lookup, "X1"), "First|1|EA");
    EXPECT_EQ(Read(lookup, "X2"), "Second|2|NULL");
    EXPECT_EQ(Read(lookup, "X2"), "Second|2|NULL");
    EXPECT_EQ(Read(lookup, "ZZ"), "none");
    ASSERT_TRUE(lookup.Seek(trap, "product", "X1"));
    EXPECT_COM_ERROR(lookup.Field(3), ado::adErr::ItemNotFound,
                     "Item cannot be found in the collection: no field named 'no_such_column' (fields: unit_code, "
                     "price, product, description)");
  }
  lookup.Close();
  EXPECT_COM_ERROR(lookup.Field(0), ado::adErr::ItemNotFound,
                   "Item cannot be found in the collection: no field named 'DESCRIPTION' (fields: )");
}

// An upload lets the look-ups go in the middle of its command; a reader kept from before reads
// the rows again rather than what stood where its answers were.
TEST_P(ErpLookupTest, AReaderKeptAcrossLetGoLookupsReadsTheRowsAgain) {
  ErpLookup lookup(kFields);
  lookup.Connection(m_erp);
  ErrorTrap trap("Prepare", "ErpLookupTest");
  lookup.Prepare(trap, "select product, description, price, unit_code from stock_items where product = ?", "product");
  EXPECT_EQ(Read(lookup, "X1"), "First|1|EA");
  EXPECT_EQ(Read(lookup, "ZZ"), "none");
  Exec("update stock_items set description = 'Changed'");
  Exec(
      "insert into stock_items (product, description, price, unit_code, standard_cost) values ('ZZ', 'Late', 3, 'BOX', "
      "1)");
  EXPECT_EQ(Read(lookup, "X1"), "First|1|EA");
  m_erp->Lookups()->Clear();
  EXPECT_EQ(Read(lookup, "X1"), "Changed|1|EA");
  EXPECT_EQ(Read(lookup, "ZZ"), "Late|3|BOX");
  // another connection keeps look-ups of its own
  lookup.Connection(Connect());
  Exec("update stock_items set price = 9 where product = 'X1'");
  EXPECT_EQ(Read(lookup, "X1"), "Changed|9|EA");
}

INSTANTIATE_FOR_PROVIDERS(ErpLookupTest);

}  // namespace
}  // namespace OrvPriceListEx
