/*
 * Reads the stock items in product order, with a cost column that depends on option 2 and the
 * company's cost kind, and spreads them over the eight columns of the picked-row layout.
 */
#include "components/common/StockBrowser.h"

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpConnection.h"

namespace common {
namespace {

// The stock table's column for a company cost kind, as the product readers take it.
std::string CostColumn(const std::string& kind) {
  // LAST shares the current cost; a kind not named here falls back to the standard cost.
  if (kind == "CURRENT" || kind == "LAST") return "current_cost";
  if (kind == "EXPECTED") return "expected_cost";
  return "standard_cost";
}

}  // namespace

PickListBrowser::Source StockBrowser::LoadPickList(std::string_view /*startText*/) {
  const ErpQuery query(SageConnection(), "StockBrowser");
  const bool costs = BrowseOption(2);
  // Without option 2 the select still yields five columns, so r[4] below exists, and the blank
  // caption hides it.
  const std::string cost = costs ? CostColumn(query.Connection().Settings()->StockCostKind()) : "null";
  const ErpQuery::Rows read = query.Read("select product, description, unit_code, price, " + cost + " from " +
                                             query.TableNames().StockTable() + " order by product",
                                         {}, {0, 2});
  Source source{
      "Stock Items", {"Code", "Description", "Unit", "", "", "", "Price", costs ? "Cost" : ""}, {}, BrowseOption(1)};
  for (const auto& r : read) source.rows.push_back({r[0], r[1], r[2], {}, {}, {}, r[3], r[4]});
  return source;
}

}  // namespace common
