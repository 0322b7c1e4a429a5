#pragma once
// How an upload treats the stored rows of a price list that exists already.

#include <cstdint>

namespace OrvPriceListEx {

// eDeleteAll: replace the whole list. eDeleteForProdCust: replace the rows of the products and
// customers the sheet gives an undated line for. eUpdateRecords: replace only rows with the same
// product, customer and dates, keep the others. eCancelUpdate: do not save the list.
// eNoActionRequired: the list did not exist (or nobody answered): replaced as a whole.
enum eHandleExistingMethod : int32_t {
  eDeleteAll = 1,
  eDeleteForProdCust = 2,
  eUpdateRecords = 3,
  eCancelUpdate = 4,
  eNoActionRequired = 5,
};

}  // namespace OrvPriceListEx
