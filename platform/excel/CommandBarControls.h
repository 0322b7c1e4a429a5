#pragma once
// The controls of a command bar or of a popup, in order.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBar;
class CommandBarControl;

class CommandBarControls : public com::Dispatch {
 public:
  explicit CommandBarControls(std::weak_ptr<CommandBar> bar) : m_bar(std::move(bar)) {}
  std::string_view TypeName() const override { return "CommandBarControls"; }

  int32_t Count() const { return static_cast<int32_t>(m_aItems.size()); }
  // By position from 1 or by caption ("&" and case ignored; the first that matches). None
  // fails with "Invalid procedure call or argument" (5) naming it.
  std::shared_ptr<CommandBarControl> Item(int32_t index) const;
  std::shared_ptr<CommandBarControl> Item(std::string_view caption) const;
  std::shared_ptr<CommandBarControl> Find(std::string_view caption) const;
  // Adds a control of type 1 (button), 10 (popup) or 15 (label) before position `before`
  // (from 1; 0 or beyond the end appends). Other types fail with error 5.
  std::shared_ptr<CommandBarControl> Add(int32_t type, int32_t before = 0, bool temporary = false);
  const std::vector<std::shared_ptr<CommandBarControl>>& All() const { return m_aItems; }

  // For controls and the store.
  std::shared_ptr<CommandBar> Bar() const { return m_bar.lock(); }
  void Remove(const CommandBarControl& control);
  int32_t IndexOf(const CommandBarControl& control) const;
  void Persist() const;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<CommandBar> m_bar;
  std::vector<std::shared_ptr<CommandBarControl>> m_aItems;
};

}  // namespace excel
