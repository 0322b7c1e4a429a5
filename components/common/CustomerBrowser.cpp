/*
 * Fills the list with every customer in code order; the start text plays no part in the query.
 */
#include "components/common/CustomerBrowser.h"

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpTableNames.h"

namespace common {

PickListBrowser::Source CustomerBrowser::LoadPickList(std::string_view /*startText*/) {
  const ErpQuery query(SageConnection(), "CustomerBrowser");
  Source source{"Customers", {"Code", "Name", "Currency"}, {}, BrowseOption(1)};
  // The name, column 1, is left out of the codes, so it is not trimmed.
  source.rows = query.Read(
      "select customer, name, currency_code from " + query.TableNames().CustomerTable() + " order by customer", {},
      {0, 2});
  return source;
}

}  // namespace common
