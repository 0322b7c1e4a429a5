#pragma once
// The person-facing side of the range administration: what the ui service shows and asks while a
// person places the named ranges of a price-list sheet. The range component fills it (the
// catalogue and where each range is placed) and carries out the person's choices; the service
// only presents them and passes them on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Error.h"

namespace ui {

struct RangePlacement {
  std::string group;    // caption of the group the range belongs to
  std::string name;     // the range name, as in "sop_price_list01"
  std::string label;    // what the range holds, for a person
  std::string address;  // where it is placed ("$A$2:$A$101"), empty when not placed
  bool mandatory = false;
};

class RangeAdministration {
 public:
  virtual ~RangeAdministration() = default;

  // What is being administered, for the heading ("Sheet Prices").
  virtual std::string Title() const = 0;
  // The catalogue by group, in the order to show it, with the current placements.
  virtual std::vector<RangePlacement> Ranges() const = 0;
  // The person's choices. Each fails with an error that names the range or the address when it
  // cannot be carried out; the service shows it and lets the person go on.
  virtual void Place(std::string_view name, std::string_view address) = 0;
  virtual void Remove(std::string_view name) = 0;
  // A standard sheet: sales and purchase lists with that many detail rows.
  virtual void Layout(int32_t salesLists, int32_t purchaseLists, int32_t rows) = 0;
  // The person is done: the message saying what is wrong with the placed ranges (the person
  // then goes on), or the empty text when they are valid and the administration ends.
  virtual std::string Finish() = 0;
  // Ends an administration whose last Finish was refused and that cannot go on (answers given
  // in advance ran out): fails with the refusal. An administration that knows the refusal's own
  // error raises that, keeping its number and source.
  [[noreturn]] virtual void FailRefused(const std::string& refused) {
    throw com::Error(com::vbErr::InvalidCall, "ui", "The ranges of " + Title() + " are not valid: " + refused);
  }
};

}  // namespace ui
