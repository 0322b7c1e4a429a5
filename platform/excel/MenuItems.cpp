/*
 * Presents the controls of a command bar as menu items. Lookups and additions go to the bar's
 * control collection, and the control that comes back is wrapped in a new MenuItem. Two lookups of
 * one entry therefore give different MenuItem objects that share a control, so compare their
 * controls and not the wrappers.
 */
#include "platform/excel/MenuItems.h"
#include "platform/excel/CollectionItem.h"

#include "platform/com/Error.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/MenuItem.h"

namespace excel {

int32_t MenuItems::Count() const { return m_bar->Controls()->Count(); }

std::shared_ptr<MenuItem> MenuItems::Item(std::string_view caption) const {
  if (auto control = m_bar->Controls()->Find(caption)) return std::make_shared<MenuItem>(control);
  throw com::Error(com::vbErr::InvalidCall, "MenuItems",
                   "Invalid procedure call or argument: the menu \"" + m_bar->Name() + "\" has no item \"" +
                       std::string(caption) + "\"");
}

std::shared_ptr<MenuItem> MenuItems::Item(int32_t index) const {
  return std::make_shared<MenuItem>(m_bar->Controls()->Item(index));
}

// Turns the caption into a position and leaves the adding to the other overload. Position 0 stands
// for no item to add before, which appends.
std::shared_ptr<MenuItem> MenuItems::Add(std::string_view caption, std::string_view onAction, std::string_view before) {
  int32_t position = 0;
  if (!before.empty()) {
    auto control = m_bar->Controls()->Find(before);
    if (!control) {
      throw com::Error(com::vbErr::InvalidCall, "MenuItems",
                       "Invalid procedure call or argument: the menu \"" + m_bar->Name() + "\" has no item \"" +
                           std::string(before) + "\" to add before");
    }
    position = control->Index();
  }
  return Add(caption, onAction, position);
}

// Position `before` goes to the control collection as given, without a check here.
std::shared_ptr<MenuItem> MenuItems::Add(std::string_view caption, std::string_view onAction, int32_t before) {
  // Entries added here live until the host ends.
  auto control = m_bar->Controls()->Add(msoControlButton, before, true);
  control->Caption(caption);
  control->OnAction(onAction);
  return std::make_shared<MenuItem>(control);
}

const com::MemberTable& MenuItems::Members() const {
  using T = MenuItems;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& m, com::Args args) {
      // Add(Caption, OnAction, ShortcutKey, Before, Restore)
      const std::string caption = com::Arg(args, 0, "Caption").ToString();
      const std::string onAction = com::OptArg(args, 1, "").ToString();
      // Before is the fourth argument. ShortcutKey and Restore, at 2 and 4, are accepted but not
      // read.
      const com::Variant before = com::OptArg(args, 3, com::Variant());
      // An omitted Before takes the caption path as empty text and so appends. Another non-text
      // value, such as 2, is used as a position.
      if (before.IsString() || before.IsEmpty()) return com::Variant(m.Add(caption, onAction, before.ToString()));
      return com::Variant(m.Add(caption, onAction, before.ToLong()));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
