// The small kinds of control: their clones and their own rules.
#include "platform/com/Error.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"

namespace forms {

std::unique_ptr<Control> Label::CloneAt(int32_t index) const {
  auto copy = std::make_unique<Label>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  return copy;
}

// Copies the frame's own state; the controls inside it keep the original frame as their parent and
// are not cloned.
std::unique_ptr<Control> Frame::CloneAt(int32_t index) const {
  auto copy = std::make_unique<Frame>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  return copy;
}

void CheckBox::Value(int32_t value) {
  if (value < vbUnchecked || value > vbGrayed) {
    throw com::Error(380, Owner().Name(),
                     "Invalid property value: " + std::to_string(value) + " for the check box " + DisplayName() +
                         " of the dialog " + Owner().Name() + " (0, 1 or 2)");
  }
  // Setting the value from code raises no click event, unlike setting an option button to true.
  m_lValue = value;
}

// The tick is copied along with the common state, so a member loaded from a ticked member 0 starts
// ticked.
std::unique_ptr<Control> CheckBox::CloneAt(int32_t index) const {
  auto copy = std::make_unique<CheckBox>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  copy->m_lValue = m_lValue;
  return copy;
}

// Setting true raises the click event even when the option was already chosen. Setting false
// raises nothing and chooses no other option, so the group may be left without a choice.
void OptionButton::Value(bool value) {
  if (!value) {
    m_bValue = false;
    return;
  }
  Choose();
  RaiseClick();
}

// A group is the option buttons that share a parent. The siblings' fields are cleared directly,
// since this must not raise click events for them, and the caller raises the one click after the
// group is settled.
void OptionButton::Choose() {
  for (Control* sibling : Owner().Children(Parent())) {
    if (sibling != this && sibling->Kind() == ControlKind::OptionButton) {
      static_cast<OptionButton*>(sibling)->m_bValue = false;
    }
  }
  m_bValue = true;
}

std::unique_ptr<Control> OptionButton::CloneAt(int32_t index) const {
  auto copy = std::make_unique<OptionButton>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  return copy;  // a new option starts unchosen, so the group keeps one choice
}

std::unique_ptr<Control> CommandButton::CloneAt(int32_t index) const {
  auto copy = std::make_unique<CommandButton>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  return copy;  // Default and Cancel stay with the one button that had them
}

}  // namespace forms
