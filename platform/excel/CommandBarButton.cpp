/*
 * Raises a button's Click event on execution and reuses the base control's member table unchanged.
 */
#include "platform/excel/CommandBarButton.h"

namespace excel {

void CommandBarButton::Execute() {
  com::ObjectRef ctrl = shared_from_this();
  bool cancelDefault = false;
  Click.Raise(ctrl, cancelDefault);
}

const com::MemberTable& CommandBarButton::Members() const { return CommandBarControl::Members(); }

}  // namespace excel
