/*
 * Lists the purchase price lists from their header rows, with the supplier's name joined in, and
 * starts at a match in either of two columns.
 */
#include "components/common/SupplierPriceListBrowser.h"

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpConnection.h"
#include "platform/base/Text.h"

namespace common {

PickListBrowser::Source SupplierPriceListBrowser::LoadPickList(std::string_view /*startText*/) {
  const ErpQuery query(SageConnection(), "SupplierPriceListBrowser");
  contracts::ErpTableNames& tables = query.TableNames();
  // A list's header row carries the empty product code, its supplier, description and currency.
  Source source{
      "Supplier Price Lists", {"Supplier", "Price List", "Description", "Currency", "Supplier Name"}, {}, false};
  // The left join keeps a list whose supplier has no row in the supplier table; its name is then
  // Null.
  source.rows = query.Read(
      "select h.customer_code, h.price_list, h.description, h.currency_code, s.name from " + tables.PopPriceTable() +
          " h left join " + tables.SupplierTable() +
          " s on s.supplier = h.customer_code where h.product_code = ? order by h.customer_code, h.price_list",
      {{query.Connection().DbText(""), 20}}, {0, 1, 3});
  return source;
}

size_t SupplierPriceListBrowser::StartRow(const Source& source, std::string_view startText) const {
  if (startText.empty()) return 0;
  // Both codes of a row are tried before the next row: with A01/STD and B02/S1, the text "s" stops
  // at row 0 through its list code, and "b" at row 1.
  for (size_t r = 0; r < source.rows.size(); ++r) {
    for (size_t c : {0, 1}) {
      const com::Variant& value = source.rows[r][c];
      if (value.IsString() && base::StartsWithNoCase(value.ToString(), startText)) return r;
    }
  }
  return 0;
}

}  // namespace common
