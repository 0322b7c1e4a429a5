#include "platform/ado/SqlDialect.h"

#include <gtest/gtest.h>

namespace {

using ado::detail::PlaceholderStyle;
using ado::detail::TranslateSql;

TEST(SqlDialect, TranslatesTextJoinsPlaceholdersAndBracketsOnly) {
  struct Case {
    const char* sql;
    const char* sqlite;
    const char* postgres;
    int placeholders;
  };
  const Case cases[] = {
      // The supplier-list query: every "+" of the expression joins texts.
      {"select distinct (customer_code + '-' + price_list) as custpricelist from t",
       "select distinct (customer_code || '-' || price_list) as custpricelist from t",
       "select distinct (customer_code || '-' || price_list) as custpricelist from t", 0},
      // A literal anywhere in the expression makes the whole chain a text join.
      {"select a + b + 'x' from t", "select a || b || 'x' from t", "select a || b || 'x' from t", 0},
      {"select (a + '-') + b from t", "select (a || '-') || b from t", "select (a || '-') || b from t", 0},
      {"select trim(a) + b from t", "select trim(a) || b from t", "select trim(a) || b from t", 0},
      // Additions stay additions, also next to a text join of another expression.
      {"select price + 1, a + 'x' from t where qty + 2 > ?", "select price + 1, a || 'x' from t where qty + 2 > ?",
       "select price + 1, a || 'x' from t where qty + 2 > $1", 1},
      {"update t set n = n + 1 where c = 'a+b'", "update t set n = n + 1 where c = 'a+b'",
       "update t set n = n + 1 where c = 'a+b'", 0},
      // Placeholders in order; a "?" inside a literal, a quoted name or a comment is none.
      {"select * from t where a = ? and b = '?' and \"c?\" = ? -- ?\n and d = ?",
       "select * from t where a = ? and b = '?' and \"c?\" = ? -- ?\n and d = ?",
       "select * from t where a = $1 and b = '?' and \"c?\" = $2 -- ?\n and d = $3", 3},
      {"select 'it''s' + x from t", "select 'it''s' || x from t", "select 'it''s' || x from t", 0},
      {"select [order] from [my table]", "select \"order\" from \"my table\"", "select \"order\" from \"my table\"", 0},
      // "]]" inside a bracketed name is one "]"; a '"' in it is doubled in the quoted form.
      {"select [a]]b] from t where c = ?", "select \"a]b\" from t where c = ?", "select \"a]b\" from t where c = $1",
       1},
      {"select [say \"hi\"?] from t", "select \"say \"\"hi\"\"?\" from t", "select \"say \"\"hi\"\"?\" from t", 0},
      // Quotes, comment marks and placeholders inside comments and literals change nothing.
      {"select a /* it's ? + 'x' */ + 1 from t where b = '--?' and c = ?",
       "select a /* it's ? + 'x' */ + 1 from t where b = '--?' and c = ?",
       "select a /* it's ? + 'x' */ + 1 from t where b = '--?' and c = $1", 1},
  };
  for (const Case& c : cases) {
    const auto lite = TranslateSql(c.sql, PlaceholderStyle::Question);
    const auto pg = TranslateSql(c.sql, PlaceholderStyle::Dollar);
    EXPECT_EQ(lite.text, c.sqlite) << c.sql;
    EXPECT_EQ(pg.text, c.postgres) << c.sql;
    EXPECT_EQ(pg.placeholders, c.placeholders) << c.sql;
    EXPECT_EQ(lite.placeholders, c.placeholders) << c.sql;
  }
}

TEST(SqlDialect, TheEnginesStatementsPassUnchangedApartFromPlaceholders) {
  const std::string update =
      "update  sop_price_list set price = ?, new_price=?, unit_code = ?, vat_inclusive_flag = ?  where price_list=? "
      "and product_code = ? and  customer_code = ?";
  EXPECT_EQ(TranslateSql(update, PlaceholderStyle::Question).text, update);
  EXPECT_EQ(TranslateSql(update, PlaceholderStyle::Dollar).placeholders, 7);
  const std::string join =
      "select t1.product_code, t2.name from sop_price_list t1 left outer join customers t2 on t2.customer = "
      "t1.customer_code where t1.price_list = ? and t1.product_code <> ''";
  EXPECT_EQ(TranslateSql(join, PlaceholderStyle::Question).text, join);
}

}  // namespace
