#pragma once
// An item of a legacy shortcut menu: a view of one control of the menu's command bar.

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBarControl;

class MenuItem : public com::Dispatch {
 public:
  explicit MenuItem(std::shared_ptr<CommandBarControl> control) : m_control(std::move(control)) {}
  std::string_view TypeName() const override { return "MenuItem"; }

  std::string Caption() const;
  void Caption(std::string_view value);
  std::string OnAction() const;
  void OnAction(std::string_view value);
  bool Enabled() const;
  void Enabled(bool value);
  void Delete();
  std::shared_ptr<CommandBarControl> Control() const { return m_control; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<CommandBarControl> m_control;
};

}  // namespace excel
