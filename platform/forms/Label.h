#pragma once
// A label: a caption a person reads and cannot act on.

#include "platform/forms/Control.h"

namespace forms {

class Label : public Control {
 public:
  Label(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::Label, owner, parent, std::move(name), index) {}

 protected:
  std::unique_ptr<Control> CloneAt(int32_t index) const override;
};

}  // namespace forms
