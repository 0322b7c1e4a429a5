#pragma once
// An option button: choosing one clears the other option buttons of the same container, as a
// group of options in one frame behaves.

#include "platform/forms/Control.h"

namespace forms {

class OptionButton : public Control {
 public:
  OptionButton(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::OptionButton, owner, parent, std::move(name), index) {}

  bool Value() const { return m_bValue; }
  // True clears the other options of the container and raises the click event, as the
  // platform does; False only clears this one.
  void Value(bool value);

 protected:
  void PressAction() override { Choose(); }
  void SaveDesign() override { m_bDesignValue = m_bValue; }
  void RestoreDesign() override { m_bValue = m_bDesignValue; }
  std::unique_ptr<Control> CloneAt(int32_t index) const override;

 private:
  void Choose();

  bool m_bValue = false;
  bool m_bDesignValue = false;
};

}  // namespace forms
