/*
 * Reads the sales services in product order and spreads each row over the eleven columns of the
 * picked-row layout.
 */
#include "components/common/OpServiceBrowser.h"

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpTableNames.h"

namespace common {

PickListBrowser::Source OpServiceBrowser::LoadPickList(std::string_view /*startText*/) {
  const ErpQuery query(SageConnection(), "OpServiceBrowser");
  const ErpQuery::Rows read = query.Read("select product, description, unit_of_sale, list_price, cost from " +
                                             query.TableNames().OpServiceTable() + " order by product",
                                         {}, {0, 2});
  Source source{
      "Sales Services", {"Code", "Description", "Unit", "", "Price", "", "", "", "", "", "Cost"}, {}, BrowseOption(1)};
  // The five values read go to places 0, 1, 2, 4 and 10, so these fillers and the blank captions
  // above must change together.
  for (const auto& r : read) source.rows.push_back({r[0], r[1], r[2], {}, r[3], {}, {}, {}, {}, {}, r[4]});
  return source;
}

}  // namespace common
