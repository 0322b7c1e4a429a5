#pragma once
// A frame: a container with an optional caption. Hiding a frame hides what it holds; option
// buttons in one frame form one group.

#include "platform/forms/Control.h"

namespace forms {

class Frame : public Control {
 public:
  Frame(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::Frame, owner, parent, std::move(name), index) {}

 protected:
  std::unique_ptr<Control> CloneAt(int32_t index) const override;
};

}  // namespace forms
