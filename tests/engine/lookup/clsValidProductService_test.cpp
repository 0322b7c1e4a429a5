// The product and service readers against the ERP's stock and service tables on both providers:
// which reader wins, what is read, the cost kinds and the length refusal.

#include "engine/lookup/clsValidProductService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "components/orvdata/ErpConnection.h"
#include "engine/lookup/clsOPService.h"
#include "engine/lookup/clsStockD.h"
#include "platform/ado/AdoConstants.h"
#include "platform/com/Error.h"
#include "tests/engine/data/ErpTestFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ErrorTrail.h"

namespace OrvPriceListEx {
namespace {

class clsValidProductServiceTest : public testsupport::ErpFixture {
 protected:
  void SetUp() override {
    ErpFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, expected_cost)"
        " values ('X1', 'Stock X1  ', 10, 'EA', 1, 2, 3), ('N1', 'No unit', 5, NULL, 1, 1, 1)");
    Exec(
        "insert into sop_services (product, description, list_price, unit_of_sale, cost)"
        " values ('X1', 'Service X1', 20, 'HR', 4), ('S1', 'Sales svc ', 30, 'HR', 5), ('B1', 'Both sales', 40, 'DAY', "
        "6)");
    Exec(
        "insert into pop_services (service, description, last_price, unit_code, cost)"
        " values ('P1', 'Purchase svc', 50, 'BOX', 7), ('B1', 'Both purchase', 60, 'WK', 8), ('PN', 'No unit', 1, "
        "NULL, 1)");
  }

  std::unique_ptr<clsValidProductService> Lookup(int32_t serviceType,
                                                 std::shared_ptr<contracts::ErpConnection> c = nullptr) {
    auto v = std::make_unique<clsValidProductService>();
    v->SageConnection(c ? c : m_erp);
    v->ServiceType(serviceType);
    return v;
  }

  // Description|price|cost|unit|S (service) or I (stock item).
  static std::string Result(const clsValidProductService& v) {
    return v.Description() + "|" + com::FormatNumber(v.standard_price()) + "|" + com::FormatNumber(v.standard_cost()) +
           "|" + v.Unit() + "|" + (v.IsService() ? "S" : "I");
  }
};

TEST_P(clsValidProductServiceTest, StockItemsComeBeforeSalesServicesAndSalesBeforePurchase) {
  const struct {
    int32_t serviceType;
    const char* code;
    bool found;
    std::string expected;
  } cases[] = {
      // A stock item wins whatever the service kind; its description keeps its trailing spaces.
      {2, "X1", true, "Stock X1  |10|1|EA|I"},
      {0, "X1", true, "Stock X1  |10|1|EA|I"},
      // Sales services for kinds 0 and 2, purchase services for 1 and 2, sales first.
      {0, "S1", true, "Sales svc |30|5|HR|S"},
      {1, "S1", false, ""},
      {1, "P1", true, "Purchase svc|50|7|BOX|S"},
      {0, "P1", false, ""},
      {2, "P1", true, "Purchase svc|50|7|BOX|S"},
      {2, "B1", true, "Both sales|40|6|DAY|S"},
      {1, "B1", true, "Both purchase|60|8|WK|S"},
      {2, "ZZ", false, ""},
      // A NULL unit reads as empty.
      {2, "N1", true, "No unit|5|1||I"},
      {1, "PN", true, "No unit|1|1||S"},
  };
  for (const auto& c : cases) {
    auto v = Lookup(c.serviceType);
    v->product("X1");
    ASSERT_TRUE(v->ValidStockService());
    const std::string before = Result(*v);
    v->product(c.code);
    EXPECT_EQ(v->ValidStockService(), c.found) << c.serviceType << " " << c.code;
    EXPECT_EQ(Result(*v), c.found ? c.expected : before) << c.serviceType << " " << c.code;
  }
}

TEST_P(clsValidProductServiceTest, NullDescriptionsAndPricesReadAsEmptyAndZero) {
  Exec("insert into stock_items (product) values ('NS')");
  Exec("insert into sop_services (product) values ('NO')");
  Exec("insert into pop_services (service) values ('NP')");
  for (const auto& [kind, code, expected] :
       {std::tuple{0, "NS", "|0|0||I"}, std::tuple{0, "NO", "|0|0||S"}, std::tuple{1, "NP", "|0|0||S"}}) {
    auto v = Lookup(kind);
    v->product(code);
    EXPECT_TRUE(v->ValidStockService()) << code;
    EXPECT_EQ(Result(*v), expected) << code;
  }
}

TEST_P(clsValidProductServiceTest, StockCostFollowsTheCompanysCostKind) {
  const struct {
    const char* kind;
    double cost;
  } cases[] = {{"STANDARD", 1}, {"CURRENT", 2}, {"LAST", 2}, {"EXPECTED", 3}, {"AVERAGE", 1}};
  for (const auto& c : cases) {
    clsStockD stock;
    stock.SageConnection(std::make_shared<testsupport::WrappedConnection>(m_erp, 3, c.kind));
    stock.product("X1");
    ASSERT_TRUE(stock.ReadIt()) << c.kind;
    EXPECT_EQ(stock.cost(), c.cost) << c.kind;
  }
  // The same through the company settings table.
  Exec("update company_settings set value = 'LAST' where name = 'StockCostKind'");
  auto v = Lookup(0, Connect());
  v->product("X1");
  ASSERT_TRUE(v->ValidStockService());
  EXPECT_EQ(v->standard_cost(), 2);
}

TEST_P(clsValidProductServiceTest, CodeOfMoreThanTwentyCharactersIsRefused) {
  clsStockD stock;
  stock.product("X1");
  EXPECT_COM_ERROR(stock.product(std::string(21, 'A')), com::vbObjectError + 7001, "product too long");
  EXPECT_EQ(stock.product(), "X1");
  std::string twenty(10, 'A');
  for (int i = 0; i < 10; ++i) twenty += "\xC3\x84";
  stock.product(twenty);
  EXPECT_EQ(stock.product().size(), 30U) << "20 characters in 30 bytes are taken";

  auto v = Lookup(2);
  v->product(std::string(21, 'A'));
  try {
    v->ValidStockService();
    FAIL() << "a 21-character code was looked up";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError + 7001);
    EXPECT_EQ(e.Description(), "product too long");
    EXPECT_TRUE(
        testsupport::HasTrail(e.Source(), "ValidateHeaderLengths", {"clsValidProductService.ValidStockService"}));
  }
}

TEST_P(clsValidProductServiceTest, ANewConnectionPreparesTheServiceReadAgainButNotTheStockRead) {
  auto log = std::make_shared<testsupport::StatementLog>();
  auto guard = RecordStatements(log);
  clsOPService service;
  clsStockD stock;
  for (int i = 0; i < 2; ++i) {
    service.SageConnection(Connect());
    stock.SageConnection(Connect());
    service.product("S1");
    EXPECT_TRUE(service.ReadIt());
    service.product("ZZ");
    EXPECT_FALSE(service.ReadIt());
    stock.product("X1");
    EXPECT_TRUE(stock.ReadIt());
  }
  EXPECT_EQ(log->texts_set,
            (std::vector<std::string>{
                "select product, description, list_price, unit_of_sale, cost  from sop_services where product = ?",
                "select product, description, price, unit_code,  standard_cost  as cost  from stock_items where "
                "product = ?",
                "select product, description, list_price, unit_of_sale, cost  from sop_services where product = ?"}));
  EXPECT_EQ(service.Description(), "Sales svc ");
  EXPECT_EQ(service.list_price(), 30);
}

TEST_P(clsValidProductServiceTest, RepeatedCodesAreReadOncePerOpeningOfTheConnection) {
  // New readers for each look-up, as the lines of an upload make them; the rows change behind
  // the connection's back, so an answer that does not follow was kept.
  auto read = [&](int32_t serviceType, const char* code) {
    auto v = Lookup(serviceType);
    v->product(code);
    return v->ValidStockService() ? Result(*v) : std::string("not found");
  };
  EXPECT_EQ(read(2, "X1"), "Stock X1  |10|1|EA|I");
  EXPECT_EQ(read(1, "Q1"), "not found");
  Exec("update stock_items set description = 'Changed', price = 99 where product = 'X1'");
  Exec("insert into pop_services (service, description, last_price, unit_code, cost) values ('Q1', 'New', 1, 'EA', 1)");
  EXPECT_EQ(read(2, "X1"), "Stock X1  |10|1|EA|I");
  EXPECT_EQ(read(1, "Q1"), "not found");

  m_erp->OpenDirect(Db().ConnectionString());
  EXPECT_EQ(read(2, "X1"), "Changed|99|1|EA|I");
  EXPECT_EQ(read(1, "Q1"), "New|1|1|EA|S");
}

// A download reads its products ahead, many to a statement; the readers then answer from what
// was read. The rows change behind the connection's back, so an answer that does not follow
// was read ahead, and one that follows was read by the reader itself.
TEST_P(clsValidProductServiceTest, ProductsReadAheadAreAnsweredAsReadAndTheRestAreLeftToTheReader) {
  // Past one statement's worth of codes, so that the later statements are seen to work too.
  for (int i = 0; i < 1100; i += 100) {
    std::string values;
    for (int j = i; j < i + 100; ++j) {
      values +=
          (j > i ? ", " : "") + ("('G" + std::to_string(j) + "', 'Gen', " + std::to_string(j) + ", 'EA', 1, 1, 1)");
    }
    Exec(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, "
        "expected_cost) values " +
        values);
  }
  std::vector<std::string> codes{"X1", "ZZ", "X1", std::string(21, 'L'), "N1"};
  for (int j = 0; j < 1100; ++j) codes.push_back("G" + std::to_string(j));
  clsStockD ahead;
  ahead.SageConnection(m_erp);
  ahead.ReadAhead(codes);

  Exec("update stock_items set description = 'Changed', price = 99");
  Exec(
      "insert into stock_items (product, description, price, unit_code, standard_cost) values ('ZZ', 'Late', 7, "
      "'EA', 1)");
  auto read = [&](const std::string& code) {
    auto v = Lookup(0);
    v->product(code);
    return v->ValidStockService() ? Result(*v) : std::string("not found");
  };
  EXPECT_EQ(read("X1"), "Stock X1  |10|1|EA|I");
  EXPECT_EQ(read("N1"), "No unit|5|1||I");
  EXPECT_EQ(read("G0"), "Gen|0|1|EA|I");
  EXPECT_EQ(read("G499"), "Gen|499|1|EA|I");
  EXPECT_EQ(read("G500"), "Gen|500|1|EA|I");
  EXPECT_EQ(read("G1099"), "Gen|1099|1|EA|I");
  // Not found ahead: the reader asks the database itself.
  EXPECT_EQ(read("ZZ"), "Late|7|1|EA|I");
  // A code the reader refuses is refused as before.
  auto v = Lookup(0);
  v->product(std::string(21, 'L'));
  EXPECT_COM_ERROR(v->ValidStockService(), com::vbObjectError + 7001, "product too long");
}

TEST_P(clsValidProductServiceTest, AReadAheadThatFailsLeavesTheReadsAndTheirErrorsToTheReader) {
  auto connection = Connect();
  clsStockD closed;
  closed.SageConnection(std::make_shared<orvdata::ErpConnection>());
  EXPECT_NO_THROW(closed.ReadAhead({"X1"}));

  Exec("drop table stock_items");
  clsStockD ahead;
  ahead.SageConnection(connection);
  EXPECT_NO_THROW(ahead.ReadAhead({"X1"}));
  auto v = Lookup(2, connection);
  v->product("X1");
  try {
    v->ValidStockService();
    ADD_FAILURE() << "the read of a dropped table succeeded";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), ado::adErr::ProviderFailed) << e.Description();
    EXPECT_EQ(testsupport::ParseErrorTrail(e.Source()).procedures,
              (std::vector<std::string>{"clsStockD.ReadIt", "clsValidProductService.ValidStockService"}))
        << e.Source();
  }
}

// A read that fails names each reader's procedure on its way out, and keeps the provider's
// own error.
TEST_P(clsValidProductServiceTest, AFailedReadNamesTheReaderAndTheStatement) {
  struct Case {
    const char* table;  // dropped, so its reader's execute fails
    int32_t serviceType;
    const char* product;  // read before the drop, reaching no table dropped earlier
    const char* reader;   // the procedure that failed
  };
  const Case cases[] = {
      {"pop_services", 1, "P1", "clsPOService.ReadIt"},
      {"sop_services", 0, "S1", "clsOPService.ReadIt"},
      {"stock_items", 2, "X1", "clsStockD.ReadIt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto v = Lookup(c.serviceType, Connect());
    v->product(c.product);
    ASSERT_TRUE(v->ValidStockService());  // prepares the statements the case reaches
    Exec(std::string("drop table ") + c.table);
    // A code not read yet: one read before is answered from the connection's look-ups.
    v->product(std::string(c.product) + "-2");
    try {
      v->ValidStockService();
      ADD_FAILURE() << "the read of a dropped table succeeded";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), ado::adErr::ProviderFailed) << e.Description();
      EXPECT_NE(e.Description().find(c.table), std::string::npos) << e.Description();
      const auto trail = testsupport::ParseErrorTrail(e.Source());
      EXPECT_EQ(trail.procedures, (std::vector<std::string>{c.reader, "clsValidProductService.ValidStockService"}))
          << e.Source();
      EXPECT_EQ(trail.prefixNumbers.size(), 2U) << e.Source();
    }
  }
}

INSTANTIATE_FOR_PROVIDERS(clsValidProductServiceTest);

}  // namespace
}  // namespace OrvPriceListEx
