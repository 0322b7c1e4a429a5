/*
 * Presents a command bar as a menu: the caption is the bar's name, and an index given with
 * MenuItems goes on to that collection's Item.
 */
#include "platform/excel/ShortcutMenu.h"

#include "platform/excel/CommandBar.h"
#include "platform/excel/MenuItems.h"

namespace excel {

// bar is copied before it is moved from only because m_bar is declared before m_items; keep that
// order.
ShortcutMenu::ShortcutMenu(std::shared_ptr<CommandBar> bar)
    : m_bar(bar), m_items(std::make_shared<excel::MenuItems>(std::move(bar))) {}

std::string ShortcutMenu::Caption() const { return m_bar->Name(); }

const com::MemberTable& ShortcutMenu::Members() const {
  using T = ShortcutMenu;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Caption", &T::Caption).Get("MenuItems", [](T& m, com::Args args) {
      if (args.empty()) return com::Variant(m.MenuItems());
      return m.MenuItems()->Get("Item", {args[0]});
    });
    return t;
  }();
  return table;
}

}  // namespace excel
