// The look-ups a command keeps: answers by statement and code, kept where the readers that
// point at them find them, however many more are kept after them.

#include "engine/contracts/LookupCache.h"

#include <gtest/gtest.h>

#include <string>

namespace contracts {
namespace {

constexpr const char* kProducts = "select product, description from stock_items where product = ?";
constexpr const char* kCustomers = "select customer, name from customers where customer = ?";

LookupCache::Row RowOf(const std::string& code, const std::string& name) {
  return {{"code", "name"}, {com::Variant(code), com::Variant(name)}};
}

std::string NameIn(const LookupCache::Answer* answer) {
  if (answer == nullptr) return "(not kept)";
  if (!*answer) return "(not found)";
  return (*answer)->values[1].ToString();
}

TEST(LookupCache, AnswersAreKeptByStatementAndCode) {
  LookupCache cache;
  cache.Keep(kProducts, "A1", RowOf("A1", "product A1"));
  cache.Keep(kCustomers, "A1", std::nullopt);
  cache.Keep(kCustomers, "C1", RowOf("C1", "customer C1"));
  EXPECT_EQ(NameIn(cache.Find(kProducts, "A1")), "product A1");
  EXPECT_EQ(NameIn(cache.Find(kCustomers, "A1")), "(not found)");
  EXPECT_EQ(NameIn(cache.Find(kCustomers, "C1")), "customer C1");
  EXPECT_EQ(NameIn(cache.Find(kProducts, "C1")), "(not kept)");
  EXPECT_EQ(NameIn(cache.Find(kProducts, "A1 ")), "(not kept)");  // codes compare byte for byte
  EXPECT_EQ(NameIn(cache.Find("select product from stock_items where product = ?", "A1")), "(not kept)");
}

TEST(LookupCache, AKeptAnswerStaysWhereItIsWhileMoreAreKeptAndIsReplacedOnlyByItsOwnCode) {
  LookupCache cache;
  const LookupCache::Answer* first = &cache.Keep(kProducts, "P0", RowOf("P0", "first"));
  for (int i = 1; i < 5000; ++i) {
    cache.Keep(kProducts, "P" + std::to_string(i), RowOf("P" + std::to_string(i), "more"));
    cache.Keep(kCustomers + std::to_string(i % 7), "C", std::nullopt);  // more statements too
  }
  EXPECT_EQ(cache.Find(kProducts, "P0"), first);
  EXPECT_EQ(NameIn(first), "first");
  cache.Keep(kProducts, "P0", RowOf("P0", "again"));
  EXPECT_EQ(NameIn(cache.Find(kProducts, "P0")), "again");
  EXPECT_EQ(NameIn(cache.Find(kProducts, "P4999")), "more");
  cache.Clear();
  EXPECT_EQ(NameIn(cache.Find(kProducts, "P0")), "(not kept)");
}

}  // namespace
}  // namespace contracts
