// The look-ups a command keeps: answers by statement and code, kept where the readers that
// point at them find them, however many more are kept after them.

#include "engine/contracts/LookupCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contracts {
namespace {

constexpr const char* kProducts = "select product, description from stock_items where product = ?";
constexpr const char* kCustomers = "select customer, name from customers where customer = ?";

LookupCache::Answer RowOf(const std::string& code, const std::string& name) {
  return std::vector<com::Variant>{com::Variant(code), com::Variant(name)};
}

std::string NameIn(const LookupCache::Answer* answer) {
  if (answer == nullptr) return "(not kept)";
  if (!*answer) return "(not found)";
  return (**answer)[1].ToString();
}

TEST(LookupCache, AnswersAreKeptByStatementAndCode) {
  LookupCache cache;
  cache.TableOf(kProducts).Keep("A1", RowOf("A1", "product A1"));
  cache.TableOf(kCustomers).Keep("A1", std::nullopt);
  cache.TableOf(kCustomers).Keep("C1", RowOf("C1", "customer C1"));
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("A1")), "product A1");
  EXPECT_EQ(NameIn(cache.TableOf(kCustomers).Find("A1")), "(not found)");
  EXPECT_EQ(NameIn(cache.TableOf(kCustomers).Find("C1")), "customer C1");
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("C1")), "(not kept)");
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("A1 ")), "(not kept)");  // codes compare byte for byte
  EXPECT_EQ(NameIn(cache.TableOf("select product from stock_items where product = ?").Find("A1")), "(not kept)");
}

TEST(LookupCache, AKeptAnswerStaysWhereItIsWhileMoreAreKeptAndIsReplacedOnlyByItsOwnCode) {
  LookupCache cache;
  const LookupCache::Answer* first = &cache.TableOf(kProducts).Keep("P0", RowOf("P0", "first"));
  for (int i = 1; i < 5000; ++i) {
    cache.TableOf(kProducts).Keep("P" + std::to_string(i), RowOf("P" + std::to_string(i), "more"));
    cache.TableOf(kCustomers + std::to_string(i % 7)).Keep("C", std::nullopt);  // more statements too
  }
  EXPECT_EQ(cache.TableOf(kProducts).Find("P0"), first);
  EXPECT_EQ(NameIn(first), "first");
  cache.TableOf(kProducts).Keep("P0", RowOf("P0", "again"));
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("P0")), "again");
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("P4999")), "more");
  cache.Clear();
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("P0")), "(not kept)");
}

// A reader's handle finds its table once; the last code's answer is the table's own, so it
// follows a replaced answer, and a cleared cache is never read through it.
TEST(LookupCache, AHandleAnswersFromItsStatementsTableAndFindsItAgainAfterAClear) {
  LookupCache cache;
  cache.TableOf(kCustomers).Keep("A1", RowOf("A1", "customer A1"));
  LookupCache::Handle handle;
  bool found = false;
  ASSERT_NE(handle.Use(&cache, kProducts, &found), nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(NameIn(handle.Find("A1")), "(not kept)");
  handle.Keep("A1", RowOf("A1", "product A1"));
  handle.Keep("B1", std::nullopt);
  EXPECT_EQ(NameIn(handle.Find("A1")), "product A1");
  EXPECT_EQ(NameIn(handle.Find("A1")), "product A1");
  EXPECT_EQ(NameIn(handle.Find("B1")), "(not found)");
  EXPECT_EQ(NameIn(handle.Find("A1")), "product A1");
  cache.TableOf(kProducts).Keep("A1", RowOf("A1", "replaced"));
  EXPECT_EQ(NameIn(handle.Find("A1")), "replaced");
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("B1")), "(not found)");

  handle.Use(&cache, kProducts, &found);
  EXPECT_FALSE(found);
  cache.Clear();
  handle.Use(&cache, kProducts, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(NameIn(handle.Find("A1")), "(not kept)");
  handle.Keep("A1", RowOf("A1", "after the clear"));
  EXPECT_EQ(NameIn(cache.TableOf(kProducts).Find("A1")), "after the clear");
  EXPECT_EQ(NameIn(cache.TableOf(kCustomers).Find("A1")), "(not kept)");

  // the reader's statement changed
  handle.Forget();
  handle.Use(&cache, kCustomers, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(NameIn(handle.Find("A1")), "(not kept)");
  EXPECT_EQ(handle.Use(nullptr, kCustomers), nullptr);
}

// Rows share their statement's names, which the first row kept with them sets.
TEST(LookupCache, AStatementsNamesAreSetOnce) {
  LookupCache cache;
  LookupCache::Table& table = cache.TableOf(kProducts);
  EXPECT_TRUE(table.Names().empty());
  table.Names({"product", "description"});
  table.Names({"other"});
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"product", "description"}));
  EXPECT_EQ(&cache.TableOf(kProducts), &table);
}

}  // namespace
}  // namespace contracts
