/*
 * Builds the company and the stored price lists that the benchmarks upload into. FillErp creates
 * the schema, loads the demo data and inserts the generated items and customers; StoreSalesLists
 * then adds the lists through the same connection and needs that schema in place. Codes come from
 * a row's index, so a sales line refers to existing items and customers as long as both functions
 * get the same counts. GeneratedSalesLine depends on its arguments alone, so a sheet, the stored
 * rows and the expected rows can be worked out separately and still agree.
 */
#pragma once
// The generated ERP company of the benchmarks: the schema and demo data of the ERP component,
// then stock items and customers by the thousand, with codes of their own ("BP000001",
// "BC0001") so that they never meet the demo's.

#include <cstdio>
#include <memory>
#include <string>

#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/InTransaction.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/com/Date.h"
#include "platform/com/Variant.h"

namespace bench {

// The width is a minimum: prefix "BP", number 33 and width 6 give "BP000033", while a number with
// more digits is printed in full.
inline std::string Numbered(const char* prefix, int n, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, width, n);
  return buffer;
}
inline std::string ProductCode(int i) { return Numbered("BP", i + 1, 6); }
inline std::string CustomerCode(int i) { return Numbered("BC", i + 1, 4); }
// Units of the demo data.
inline const char* UnitCode(int i) {
  static const char* const units[] = {"EACH", "BOX", "KG", "M", "LTR", "PACK"};
  return units[i % 6];
}

inline void FillErp(const std::shared_ptr<ado::Connection>& connection, int stockItems, int customers) {
  orvdata::ErpSchema::Create(connection);
  orvdata::DemoData::Load(connection);
  orvdata::InTransaction(*connection, [&] {
    ado::Command items;
    items.ActiveConnection(connection);
    items.CommandText(
        "insert into stock_items (product, description, price, unit_code, standard_cost, current_cost, "
        "expected_cost) values (?, ?, ?, ?, ?, ?, ?)");
    // Values are bound by position, so the parameters are appended in the order of the question
    // marks and filled below by the same indexes, 0 to 6.
    for (const char* name : {"product", "description"}) {
      items.AppendParameter(items.CreateParameter(name, ado::adVarChar, 0));
    }
    items.AppendParameter(items.CreateParameter("price", ado::adDouble, 0));
    items.AppendParameter(items.CreateParameter("unit_code", ado::adVarChar, 0));
    for (const char* name : {"standard_cost", "current_cost", "expected_cost"}) {
      items.AppendParameter(items.CreateParameter(name, ado::adDouble, 0));
    }
    items.Prepared(true);
    for (int i = 0; i < stockItems; ++i) {
      items.Parameters(0).Value(ProductCode(i));
      items.Parameters(1).Value("Generated item " + std::to_string(i + 1));
      // As 50 divides 200, i % 200 is never below i % 50 and the price stays at least 2 above the
      // expected cost: index 249 costs 52 and sells at 54.
      items.Parameters(2).Value(5.0 + i % 200);
      items.Parameters(3).Value(UnitCode(i));
      items.Parameters(4).Value(2.0 + i % 50);
      items.Parameters(5).Value(2.5 + i % 50);
      items.Parameters(6).Value(3.0 + i % 50);
      items.Execute();
    }
    ado::Command accounts;
    accounts.ActiveConnection(connection);
    accounts.CommandText("insert into customers (customer, name, currency_code) values (?, ?, ?)");
    for (const char* name : {"customer", "name", "currency_code"}) {
      accounts.AppendParameter(accounts.CreateParameter(name, ado::adVarChar, 0));
    }
    accounts.Prepared(true);
    for (int i = 0; i < customers; ++i) {
      accounts.Parameters(0).Value(CustomerCode(i));
      accounts.Parameters(1).Value("Generated customer " + std::to_string(i + 1));
      accounts.Parameters(2).Value("GBP");
      accounts.Execute();
    }
  });
}

}  // namespace bench

namespace bench {

// One row of the generated sales lists: the sheet's row r (from 0) of list `list` (from 0). Each
// tenth row is dated and repeats the product and customer of the undated row before it.
struct SalesLine {
  std::string product, customer, unit;
  double price = 0;
  com::Date start, end;
};

inline SalesLine GeneratedSalesLine(int list, int r, int stockItems, int customers) {
  // Row 9 falls back to base 8: product index 32, "BP000033", customer "BC0009", unit "KG". In
  // list 0 it costs (10 + 8 / 4.0) * 0.9 = 10.8, against 12 for the undated row 8.
  const int base = r % 10 == 9 ? r - 1 : r;
  SalesLine line;
  line.product = ProductCode(base * 4 % stockItems);
  line.customer = CustomerCode(base % customers);
  line.unit = UnitCode(base);
  line.price = 10.0 + (base % 500) / 4.0 + list;
  if (r % 10 == 9) {
    // Row 9 gives month 1 + 9 % 12 = 10. Day 28 exists in every month, February included, which
    // row 49 reaches.
    line.start = com::Date::FromYmd(2025, 1 + r % 12, 1);
    line.end = com::Date::FromYmd(2025, 1 + r % 12, 28);
    line.price *= 0.9;
  }
  return line;
}

inline std::string GeneratedListCode(int list) { return Numbered("B", list + 1, 2); }

// Stores the generated lists as the sheet holds them, at the prices less one, so that an upload
// with --existing update has a stored row to change for every line.
inline void StoreSalesLists(const std::shared_ptr<ado::Connection>& connection, int lists, int rows, int stockItems,
                            int customers) {
  orvdata::InTransaction(*connection, [&] {
    ado::Command insert;
    insert.ActiveConnection(connection);
    insert.CommandText(
        "insert into sop_price_list (currency_code, customer_code, description, new_price, price, price_end_date, "
        "price_list, price_start_date, product_code, unit_code, vat_inclusive_flag) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const struct {
      const char* name;
      int32_t type;
    } columns[] = {{"currency_code", ado::adVarChar},
                   {"customer_code", ado::adVarChar},
                   {"description", ado::adVarChar},
                   {"new_price", ado::adDouble},
                   {"price", ado::adDouble},
                   {"price_end_date", ado::adDate},
                   {"price_list", ado::adVarChar},
                   {"price_start_date", ado::adDate},
                   {"product_code", ado::adVarChar},
                   {"unit_code", ado::adVarChar},
                   {"vat_inclusive_flag", ado::adVarChar}};
    for (const auto& c : columns) insert.AppendParameter(insert.CreateParameter(c.name, c.type, 0));
    insert.Prepared(true);
    auto row = [&](const std::string& list, const std::string& currency, const std::string& description,
                   const SalesLine& line) {
      // The values follow the columns table, which follows the column list of the insert; a column
      // added or moved must change in all three, and in the count of 11 below.
      const com::Variant values[] = {currency, line.customer, description,  0.0,       line.price, line.end,
                                     list,     line.start,    line.product, line.unit, "N"};
      for (int i = 0; i < 11; ++i) insert.Parameters(i).Value(values[i]);
      insert.Execute();
    };
    for (int l = 0; l < lists; ++l) {
      const std::string code = GeneratedListCode(l);
      // The header row of the list carries the currency and description that its price rows leave
      // empty; the default line gives it price 0 and no codes or dates.
      row(code, "GBP", "Bench list " + std::to_string(l + 1), SalesLine{});
      for (int r = 0; r < rows; ++r) {
        SalesLine line = GeneratedSalesLine(l, r, stockItems, customers);
        // The one comes off after the discount, so row 9 of list 0 is stored at 9.8 against 10.8
        // in the sheet.
        line.price -= 1;
        row(code, "", "", line);
      }
    }
  });
}

}  // namespace bench
