/*
 * Declares the control that contains further controls, which is what lets menus nest to any depth.
 */
#pragma once
// A popup (sub-menu) control, holding controls of its own.

#include <memory>

#include "platform/excel/CommandBarControl.h"

namespace excel {

class CommandBarPopup : public CommandBarControl {
 public:
  CommandBarPopup(std::weak_ptr<CommandBarControls> owner, bool temporary, std::weak_ptr<CommandBar> bar);
  std::string_view TypeName() const override { return "CommandBarPopup"; }

  std::shared_ptr<CommandBarControls> Controls();

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<CommandBar> m_bar;
  // Created in the constructor and not replaced afterwards, so the popup owns its children for its
  // whole life.
  std::shared_ptr<CommandBarControls> m_controls;
};

}  // namespace excel
