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

namespace bench {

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
