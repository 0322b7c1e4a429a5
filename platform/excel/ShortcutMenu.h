#pragma once
// The legacy view of a shortcut menu: ShortcutMenus(3) is the worksheet cell menu, whose
// MenuItems are the controls of the "Cell" command bar.

#include <memory>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBar;
class MenuItems;

// The number of the worksheet cell menu.
inline constexpr int32_t xlWorksheetCell = 3;

class ShortcutMenu : public com::Dispatch {
 public:
  explicit ShortcutMenu(std::shared_ptr<CommandBar> bar);
  std::string_view TypeName() const override { return "Menu"; }

  std::string Caption() const;
  std::shared_ptr<excel::MenuItems> MenuItems() const { return m_items; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<CommandBar> m_bar;
  std::shared_ptr<excel::MenuItems> m_items;
};

}  // namespace excel
