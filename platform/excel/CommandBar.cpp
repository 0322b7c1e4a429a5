/*
 * Holds the state of one bar and has its owning collection store it when it changes. A setter that
 * really changes something calls Persist, which passes over temporary and built-in bars. The owner
 * is held weakly, so a bar that has been deleted or has outlived its collection still works but no
 * longer writes anything.
 */
#include "platform/excel/CommandBar.h"

#include "platform/com/Error.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"

namespace excel {

CommandBar::CommandBar(std::weak_ptr<excel::CommandBars> owner, std::string name, int32_t position, bool menuBar,
                       bool temporary, bool builtIn)
    : m_owner(std::move(owner)),
      m_sName(std::move(name)),
      m_lPosition(position),
      m_bMenuBar(menuBar),
      m_bTemporary(temporary),
      m_bBuiltIn(builtIn) {}

std::shared_ptr<CommandBarControls> CommandBar::Controls() {
  if (!m_controls) {
    // Made on first use because the controls need a shared pointer to this bar, which isn't
    // available in the constructor.
    m_controls = std::make_shared<CommandBarControls>(std::static_pointer_cast<CommandBar>(shared_from_this()));
  }
  return m_controls;
}

void CommandBar::Position(int32_t value) {
  // Setting the same value again returns early and saves a write of the bars.
  if (m_lPosition == value) return;
  m_lPosition = value;
  Persist();
}

void CommandBar::Visible(bool value) {
  if (m_bVisible == value) return;
  m_bVisible = value;
  Persist();
}

void CommandBar::Enabled(bool value) {
  if (m_bEnabled == value) return;
  m_bEnabled = value;
  Persist();
}

void CommandBar::Delete() {
  if (m_bBuiltIn) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBar",
                     "Invalid procedure call or argument: the built-in bar \"" + m_sName + "\" cannot be deleted");
  }
  auto owner = m_owner.lock();
  if (!owner) return;
  // Removal may drop the last other reference to this bar, and its members are still used below.
  auto keep = shared_from_this();
  owner->Remove(*this);
  // Cuts the tie to the collection, so a second Delete returns early and later changes aren't
  // stored.
  m_owner.reset();
  if (!m_bTemporary) owner->Persist();
}

void CommandBar::Persist() const {
  if (m_bTemporary || m_bBuiltIn) return;
  if (auto owner = m_owner.lock()) owner->Persist();
}

const com::MemberTable& CommandBar::Members() const {
  using T = CommandBar;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Name", &T::Name)
        .Property("Position", &T::Position, &T::Position)
        .Property("Visible", &T::Visible, &T::Visible)
        .Property("Enabled", &T::Enabled, &T::Enabled)
        .Get("BuiltIn", &T::BuiltIn)
        .Get("Controls",
             [](T& b, com::Args args) {
               if (args.empty()) return com::Variant(b.Controls());
               return b.Controls()->Get("Item", {args[0]});
             })
        .Method("Delete", &T::Delete);
    return t;
  }();
  return table;
}

}  // namespace excel
