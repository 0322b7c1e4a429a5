#pragma once
// The items of a legacy shortcut menu: a view of its command bar's controls.

#include <memory>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBar;
class MenuItem;

class MenuItems : public com::Dispatch {
 public:
  explicit MenuItems(std::shared_ptr<CommandBar> bar) : m_bar(std::move(bar)) {}
  std::string_view TypeName() const override { return "MenuItems"; }

  int32_t Count() const;
  // By caption ("&" and case ignored) or position from 1; error 5 naming it when none.
  std::shared_ptr<MenuItem> Item(std::string_view caption) const;
  std::shared_ptr<MenuItem> Item(int32_t index) const;
  // Adds a button with caption and action before the item `before` (a caption, or empty to
  // append); it lasts until the host ends. Dispatch arguments: Caption, OnAction, ShortcutKey,
  // Before, Restore. An unknown `before` fails with error 5.
  std::shared_ptr<MenuItem> Add(std::string_view caption, std::string_view onAction = {}, std::string_view before = {});
  std::shared_ptr<MenuItem> Add(std::string_view caption, std::string_view onAction, int32_t before);

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<CommandBar> m_bar;
};

}  // namespace excel
