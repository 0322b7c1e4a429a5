#pragma once
// A command bar (a toolbar, a menu bar or a shortcut menu) with its controls. Built-in bars
// (the cell menu "Cell", the "Worksheet Menu Bar") exist in every run and their changes last
// until the host ends; bars added as not temporary are kept between runs.

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBarControls;
class CommandBars;

// Bar positions, numbered as the platform numbers them.
enum MsoBarPosition : int32_t {
  msoBarLeft = 0,
  msoBarTop = 1,
  msoBarRight = 2,
  msoBarBottom = 3,
  msoBarFloating = 4,
  msoBarPopup = 5
};

class CommandBar : public com::Dispatch {
 public:
  CommandBar(std::weak_ptr<excel::CommandBars> owner, std::string name, int32_t position, bool menuBar, bool temporary,
             bool builtIn);
  std::string_view TypeName() const override { return "CommandBar"; }

  const std::string& Name() const { return m_sName; }
  int32_t Position() const { return m_lPosition; }
  void Position(int32_t value);
  bool Visible() const { return m_bVisible; }
  void Visible(bool value);
  bool Enabled() const { return m_bEnabled; }
  void Enabled(bool value);
  bool BuiltIn() const { return m_bBuiltIn; }
  bool Temporary() const { return m_bTemporary; }
  bool MenuBar() const { return m_bMenuBar; }
  std::shared_ptr<CommandBarControls> Controls();
  // Removes a bar that is not built in (error 5 for a built-in one).
  void Delete();

  // Writes the permanent bars when this bar is one of them.
  void Persist() const;
  std::shared_ptr<excel::CommandBars> Owner() const { return m_owner.lock(); }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<excel::CommandBars> m_owner;
  std::string m_sName;
  int32_t m_lPosition;
  bool m_bMenuBar;
  bool m_bTemporary;
  bool m_bBuiltIn;
  bool m_bVisible = false;
  bool m_bEnabled = true;
  std::shared_ptr<CommandBarControls> m_controls;
};

}  // namespace excel
