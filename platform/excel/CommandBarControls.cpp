/*
 * Keeps the ordered controls of one bar or popup and builds new ones by type. The vector order is
 * the display position, exposed counting from 1. The collection owns its controls, while they
 * point back to it weakly, so no ownership cycle arises. Saving is handed to the bar, and is
 * skipped if that bar no longer exists.
 */
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CollectionItem.h"

#include "platform/com/Error.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarPopup.h"

namespace excel {

std::shared_ptr<CommandBarControl> CommandBarControls::Item(int32_t index) const {
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBarControls",
                     "Invalid procedure call or argument: there is no control " + std::to_string(index));
  }
  return m_aItems[static_cast<size_t>(index - 1)];
}

std::shared_ptr<CommandBarControl> CommandBarControls::Find(std::string_view caption) const {
  for (const auto& c : m_aItems) {
    if (c->CaptionMatches(caption)) return c;
  }
  return nullptr;
}

// Unlike Find, which returns null, this throws; the bar's name joins the message only while the
// bar still exists.
std::shared_ptr<CommandBarControl> CommandBarControls::Item(std::string_view caption) const {
  if (auto c = Find(caption)) return c;
  auto bar = Bar();
  throw com::Error(com::vbErr::InvalidCall, "CommandBarControls",
                   "Invalid procedure call or argument: there is no control \"" + std::string(caption) + "\"" +
                       (bar ? " on the bar \"" + bar->Name() + "\"" : std::string()));
}

std::shared_ptr<CommandBarControl> CommandBarControls::Add(int32_t type, int32_t before, bool temporary) {
  // The new control stores this as a weak pointer, so the collection must itself be held by a
  // shared_ptr before Add is called.
  auto self = std::static_pointer_cast<CommandBarControls>(shared_from_this());
  std::shared_ptr<CommandBarControl> control;
  switch (type) {
    case msoControlButton:
    case msoControlLabel: control = std::make_shared<CommandBarButton>(type, self, temporary); break;
    // A popup receives the same bar, so controls nested in it save through that bar too.
    case msoControlPopup: control = std::make_shared<CommandBarPopup>(self, temporary, m_bar); break;
    default:
      throw com::Error(com::vbErr::InvalidCall, "CommandBarControls",
                       "Invalid procedure call or argument: control type " + std::to_string(type) +
                           " (1 button, 10 popup, 15 label)");
  }
  // With controls A and B, before = 2 inserts at offset 1 and gives A, new, B; before = 3 exceeds
  // the count and appends, as do negative values.
  if (before >= 1 && before <= Count()) {
    m_aItems.insert(m_aItems.begin() + (before - 1), control);
  } else {
    m_aItems.push_back(control);
  }
  if (!temporary) Persist();
  return control;
}

// Matches by address, not caption, so a twin with the same caption stays; a control that is not
// here changes nothing.
void CommandBarControls::Remove(const CommandBarControl& control) {
  std::erase_if(m_aItems, [&](const std::shared_ptr<CommandBarControl>& c) { return c.get() == &control; });
}

int32_t CommandBarControls::IndexOf(const CommandBarControl& control) const {
  for (size_t i = 0; i < m_aItems.size(); ++i) {
    if (m_aItems[i].get() == &control) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

void CommandBarControls::Persist() const {
  if (auto bar = Bar()) bar->Persist();
}

const com::MemberTable& CommandBarControls::Members() const {
  using T = CommandBarControls;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // An empty Before counts as 0 and so appends; Id and Parameter are accepted but not used.
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& c, com::Args args) {
      // Add(Type, Id, Parameter, Before, Temporary)
      const com::Variant before = com::OptArg(args, 3, 0);
      return com::Variant(c.Add(com::OptArg(args, 0, msoControlButton).ToLong(), before.IsEmpty() ? 0 : before.ToLong(),
                                com::OptArg(args, 4, false).ToBool()));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
