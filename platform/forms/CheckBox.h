#pragma once
// A check box: Value 0 (unticked), 1 (ticked) or 2 (greyed). A click by the person toggles it
// between 0 and 1.

#include "platform/forms/Control.h"

namespace forms {

inline constexpr int32_t vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;

class CheckBox : public Control {
 public:
  CheckBox(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::CheckBox, owner, parent, std::move(name), index) {}

  int32_t Value() const { return m_lValue; }
  // Fails with "Invalid property value" (380) for anything but 0, 1 and 2.
  void Value(int32_t value);

 protected:
  void PressAction() override { m_lValue = m_lValue == vbChecked ? vbUnchecked : vbChecked; }
  void SaveDesign() override { m_lDesignValue = m_lValue; }
  void RestoreDesign() override { m_lValue = m_lDesignValue; }
  std::unique_ptr<Control> CloneAt(int32_t index) const override;

 private:
  int32_t m_lValue = vbUnchecked;
  int32_t m_lDesignValue = vbUnchecked;
};

}  // namespace forms
