/*
 * Forwards reads, writes and deletion to the command bar control that the item shares ownership
 * of. It keeps no state of its own, so separate items made for one control show the same caption,
 * action and enabled state.
 */
#include "platform/excel/MenuItem.h"

#include "platform/excel/CommandBarControl.h"

namespace excel {

std::string MenuItem::Caption() const { return m_control->Caption(); }
void MenuItem::Caption(std::string_view value) { m_control->Caption(value); }
std::string MenuItem::OnAction() const { return m_control->OnAction(); }
void MenuItem::OnAction(std::string_view value) { m_control->OnAction(value); }
bool MenuItem::Enabled() const { return m_control->Enabled(); }
void MenuItem::Enabled(bool value) { m_control->Enabled(value); }
void MenuItem::Delete() { m_control->Delete(); }

// The text setters go through lambdas because a dispatched value arrives as a Variant and must
// become text first.
const com::MemberTable& MenuItem::Members() const {
  using T = MenuItem;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Caption", &T::Caption)
        .Let("Caption", [](T& m, com::Args args) { m.Caption(com::ValueArg(args).ToString()); })
        .Get("OnAction", &T::OnAction)
        .Let("OnAction", [](T& m, com::Args args) { m.OnAction(com::ValueArg(args).ToString()); })
        .Property("Enabled", &T::Enabled, &T::Enabled)
        .Method("Delete", &T::Delete);
    return t;
  }();
  return table;
}

}  // namespace excel
