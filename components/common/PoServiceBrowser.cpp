/*
 * Reads the purchase services in service order straight into the pick list.
 */
#include "components/common/PoServiceBrowser.h"

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpTableNames.h"

namespace common {

PickListBrowser::Source PoServiceBrowser::LoadPickList(std::string_view /*startText*/) {
  const ErpQuery query(SageConnection(), "PoServiceBrowser");
  Source source{"Purchase Services", {"Code", "Description", "Unit", "Last Price", "Cost"}, {}, BrowseOption(1)};
  // The select's column order is the picked-row layout, and column 0 must stay the service code,
  // as it becomes the result of the browse.
  source.rows = query.Read("select service, description, unit_code, last_price, cost from " +
                               query.TableNames().PoServiceTable() + " order by service",
                           {}, {0, 2});
  return source;
}

}  // namespace common
