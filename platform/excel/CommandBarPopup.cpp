/*
 * Gives a popup its own control collection, tied to the same bar as its parent, and extends the
 * base member table with Controls.
 */
#include "platform/excel/CommandBarPopup.h"

#include "platform/excel/CommandBarControls.h"

namespace excel {

CommandBarPopup::CommandBarPopup(std::weak_ptr<CommandBarControls> owner, bool temporary, std::weak_ptr<CommandBar> bar)
    : CommandBarControl(msoControlPopup, std::move(owner), temporary),
      m_bar(bar),
      m_controls(std::make_shared<CommandBarControls>(bar)) {}

std::shared_ptr<CommandBarControls> CommandBarPopup::Controls() { return m_controls; }

const com::MemberTable& CommandBarPopup::Members() const {
  using T = CommandBarPopup;
  // Built on the first call only; capturing this is harmless because the base table is the same
  // for every instance.
  static const com::MemberTable table = [this] {
    com::DispatchTable<T> t;
    for (const auto& m : this->CommandBarControl::Members().Ordered()) {
      if (m.get) t.Add(m.name, com::CallKind::PropertyGet, m.get);
      if (m.let) t.Add(m.name, com::CallKind::PropertyLet, m.let);
      if (m.method) t.Add(m.name, com::CallKind::Method, m.method);
    }
    // Controls alone returns the collection, while Controls(2) forwards the argument to its Item.
    t.Get("Controls", [](T& p, com::Args args) {
      if (args.empty()) return com::Variant(p.Controls());
      return p.Controls()->Get("Item", {args[0]});
    });
    return t;
  }();
  return table;
}

}  // namespace excel
