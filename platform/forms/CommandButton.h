#pragma once
// A command button. `Default` marks the button that Enter presses, `Cancel` the one that a
// person's "close" (Escape, end of input) presses.

#include "platform/forms/Control.h"

namespace forms {

class CommandButton : public Control {
 public:
  CommandButton(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::CommandButton, owner, parent, std::move(name), index) {}

  bool Default() const { return m_bDefault; }
  void Default(bool value) { m_bDefault = value; }
  bool Cancel() const { return m_bCancel; }
  void Cancel(bool value) { m_bCancel = value; }

 protected:
  std::unique_ptr<Control> CloneAt(int32_t index) const override;

 private:
  bool m_bDefault = false;
  bool m_bCancel = false;
};

}  // namespace forms
