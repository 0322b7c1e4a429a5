#pragma once
// The general browser of a price-list sheet's browsable cells that have no pick list of their
// own, chosen by the range's type (its generic name):
//   "sop_price_list"  the stored sales price lists (code, description, currency)
//   "pop_price_list"  the stored purchase price lists (code, supplier, description, currency)
//   "pop_supplier"    the suppliers (code, name, currency)
//   "currency"        the currencies (code, name)
//   "gen_date"        dates: the cell's own date, today, and the first and last days of the
//                     thirteen months from the cell's date (or today); picked by row or by
//                     the date written yyyy-mm-dd; the row "other" asks for a date typed
// The picked code or date becomes the cell's value.

#include <memory>
#include <string>
#include <string_view>

#include "components/common/PickListBrowser.h"

namespace excel {
class Range;
}

namespace common {

class RangeBrowser : public PickListBrowser {
 public:
  RangeBrowser();
  ~RangeBrowser() override;

  const std::shared_ptr<excel::Range>& Cell() const { return m_rngCell; }
  void Cell(std::shared_ptr<excel::Range> cell) { m_rngCell = std::move(cell); }
  const std::string& RangeType() const { return m_sRangeType; }
  void RangeType(std::string type) { m_sRangeType = std::move(type); }

  // Shows the list for the range type, starting at `text` or, when it is empty, at the cell's
  // value. When a row is picked, its code (a date for "gen_date") becomes the cell's value,
  // `text` its text, and the answer is True; False when nothing was picked. A type without a
  // list fails with "Invalid procedure call or argument" (5) naming it; no cell, with 91.
  bool BrowseCell(std::string& text);

 protected:
  Source LoadPickList(std::string_view startText) override;

 private:
  Source Dates(std::string_view startText) const;

  std::shared_ptr<excel::Range> m_rngCell;
  std::string m_sRangeType;
};

}  // namespace common
