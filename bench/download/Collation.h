#pragma once
// Price lists stored in a real SQLite company and collated as the download does
// (clsPriceListArray): the lists are loaded first, then the collation and the sort are timed in
// processor time of this process, which another busy program on the machine changes less than
// the wall clock.

#include <malloc.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "components/orvdata/ErpConnection.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/data/clsPriceListD.h"
#include "engine/download/clsPriceListArray.h"
#include "platform/ado/Connection.h"
#include "platform/xarray/XArrayDB.h"

namespace bench {

// Lists of n rows each: the first holds even products, every other one shares half of them
// and brings as many odd ones, so that each later list both finds rows and appends them.
inline void StoreCollationLists(const std::shared_ptr<orvdata::ErpConnection>& erp,
                                const std::vector<std::string>& lists, int n) {
  OrvPriceListEx::clsPriceListD o;
  o.PriceMode(OrvPriceListEx::eSOPPriceList);
  o.SageConnection(erp);
  erp->AdoConnection()->BeginTrans();
  for (size_t j = 0; j < lists.size(); ++j) {
    for (int i = 0; i < n; ++i) {
      const int product = i * 2 + (j == 0 ? 0 : static_cast<int>((i + j) % 2));
      o.Initialise();
      o.price_list(lists[j]);
      o.product_code("P" + std::to_string(product));
      o.customer_code("C" + std::to_string(product % 97));
      o.price(1.0 + i + static_cast<double>(j));
      o.unit_code("EA");
      o.vat_inclusive_flag("N");
      o.InsertRow();
    }
  }
  erp->AdoConnection()->CommitTrans();
}

inline double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of the collation and sort of the lists; *rows gets the collated table's rows.
inline double CollateSeconds(const std::shared_ptr<orvdata::ErpConnection>& erp, const std::vector<std::string>& lists,
                             int32_t* rows) {
  OrvPriceListEx::clsPriceListArray array;
  array.SageConnection(erp);
  array.Initialise();
  for (size_t j = 0; j < lists.size(); ++j) {
    array.AddPriceListToXArray(lists[j], OrvPriceListEx::eSOPPriceList, static_cast<int16_t>(j));
  }
  // Each collation starts as a download's does, on a heap with no memory to spare: without
  // this, a run after a larger one would find its memory already mapped.
  ::malloc_trim(0);
  const double start = ProcessorSeconds();
  array.CollateArrays();
  array.SortByProduct();
  const double end = ProcessorSeconds();
  *rows = array.Table().Count(1);
  return end - start;
}

}  // namespace bench
