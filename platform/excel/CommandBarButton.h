#pragma once
// A button (or a label) on a command bar; a click raises Click(Ctrl, CancelDefault).

#include "platform/com/Event.h"
#include "platform/excel/CommandBarControl.h"

namespace excel {

class CommandBarButton : public CommandBarControl {
 public:
  using CommandBarControl::CommandBarControl;
  std::string_view TypeName() const override { return "CommandBarButton"; }

  // What a person's click does: raises Click with this control and CancelDefault False.
  void Execute() override;

  com::Event<com::ObjectRef, bool> Click;  // (Ctrl, CancelDefault)

 protected:
  const com::MemberTable& Members() const override;
};

}  // namespace excel
