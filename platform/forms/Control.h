#pragma once
// A control of a dialog: name, place in its container, position and size in twips, caption,
// visibility, enabled state, font and the click event. The kinds of control add their own
// properties. A form owns its controls; a control belongs to one form for its whole life.
//
// A control keeps its design state (what the form's constructor gave it) and returns to it each
// time the form loads, so every showing starts from the design as a freshly loaded dialog does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Event.h"

namespace forms {

class Form;
class ControlArrayBase;

enum class ControlKind { Label, Frame, CheckBox, OptionButton, CommandButton, ComboBox, Elastic };

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  ControlKind Kind() const { return m_eKind; }
  // The kind as a person reads it: "check box", "command button", ...
  std::string_view KindName() const;
  const std::string& Name() const { return m_sName; }
  // The member's index in its control array, -1 for a control that is not in one.
  int32_t Index() const { return m_lIndex; }
  // "cmdok", or "chkSOPPriceList(3)" for a member of a control array.
  std::string DisplayName() const;
  Form& Owner() const { return m_owner; }
  // The frame or elastic container that holds the control; nullptr for the form itself.
  Control* Parent() const { return m_pParent; }
  bool IsContainer() const { return m_eKind == ControlKind::Frame || m_eKind == ControlKind::Elastic; }

  int32_t Left() const { return m_state.left; }
  void Left(int32_t value) { m_state.left = value; }
  int32_t Top() const { return m_state.top; }
  void Top(int32_t value) { m_state.top = value; }
  int32_t Width() const { return m_state.width; }
  void Width(int32_t value) { m_state.width = value; }
  int32_t Height() const { return m_state.height; }
  void Height(int32_t value) { m_state.height = value; }
  const std::string& Caption() const { return m_state.caption; }
  void Caption(std::string value) { m_state.caption = std::move(value); }
  bool Visible() const { return m_state.visible; }
  void Visible(bool value) { m_state.visible = value; }
  bool Enabled() const { return m_state.enabled; }
  void Enabled(bool value) { m_state.enabled = value; }
  const std::string& FontName() const { return m_state.fontName; }
  void FontName(std::string value) { m_state.fontName = std::move(value); }

  // Whether a person can see the control: it and every container around it are visible and
  // none of them lies in a collapsed band of an elastic container.
  bool IsShown() const;
  // Whether a person can act on it: shown and enabled, and so is every container around it.
  bool IsActive() const;

  // The person clicks the control: a check box toggles, an option button is chosen, then the
  // click event is raised (for a member of a control array also the array's, with the index).
  // Fails with "Invalid procedure call or argument" (5) naming the control and the dialog when
  // the control is hidden or disabled.
  void Press();
  // Raises the click event as the platform does when code chooses an option button.
  void RaiseClick();

  // Raised when the control is clicked.
  com::Event<> OnClick;

 protected:
  Control(ControlKind kind, Form& owner, Control* parent, std::string name, int32_t index);

  // What Press does before the click event is raised.
  virtual void PressAction() {}
  // Saves and restores the state of the kind's own properties along with the common ones.
  virtual void SaveDesign() {}
  virtual void RestoreDesign() {}
  // A new member of this control's array, a copy of this control's state at `index`.
  virtual std::unique_ptr<Control> CloneAt(int32_t index) const = 0;
  void CopyCommonState(const Control& from) { m_state = from.m_state; }

 private:
  friend class Form;
  friend class ControlArrayBase;

  struct CommonState {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string caption;
    bool visible = true;
    bool enabled = true;
    std::string fontName = "MS Sans Serif";
  };

  void SaveDesignState();
  void RestoreDesignState();

  ControlKind m_eKind;
  Form& m_owner;
  Control* m_pParent;
  std::string m_sName;
  int32_t m_lIndex;
  ControlArrayBase* m_pArray = nullptr;
  CommonState m_state;
  CommonState m_design;
};

}  // namespace forms
