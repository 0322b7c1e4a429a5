/*
 * Decides whether a control can be seen and clicked, carries out the click, and keeps the common
 * design state. Both questions are answered by walking up the parents, so hiding or disabling a
 * container affects what it holds without changing the flags of its children. The kinds of control
 * add their part through PressAction, SaveDesign and RestoreDesign.
 */
#include "platform/forms/Control.h"

#include "platform/com/Error.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Elastic.h"
#include "platform/forms/Form.h"

namespace forms {

Control::Control(ControlKind kind, Form& owner, Control* parent, std::string name, int32_t index)
    : m_eKind(kind), m_owner(owner), m_pParent(parent), m_sName(std::move(name)), m_lIndex(index) {
  m_state.fontName = owner.FontName();
}

Control::~Control() = default;

std::string_view Control::KindName() const {
  switch (m_eKind) {
    case ControlKind::Label: return "label";
    case ControlKind::Frame: return "frame";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::OptionButton: return "option button";
    case ControlKind::CommandButton: return "command button";
    case ControlKind::ComboBox: return "combo box";
    case ControlKind::Elastic: return "elastic container";
  }
  return "control";
}

std::string Control::DisplayName() const {
  return m_lIndex < 0 ? m_sName : m_sName + "(" + std::to_string(m_lIndex) + ")";
}

bool Control::IsShown() const {
  if (!m_state.visible) return false;
  if (m_pParent == nullptr) return true;
  // An elastic container is asked about its direct child only; deeper controls are covered by the
  // recursion. A label in a frame that lies in a collapsed band is hidden when the frame's turn
  // comes.
  if (m_pParent->Kind() == ControlKind::Elastic && static_cast<const Elastic*>(m_pParent)->IsCollapsedFor(*this)) {
    return false;
  }
  return m_pParent->IsShown();
}

bool Control::IsActive() const {
  for (const Control* c = this; c != nullptr; c = c->m_pParent) {
    if (!c->m_state.enabled) return false;
  }
  return IsShown();
}

void Control::Press() {
  if (!IsActive()) {
    throw com::Error(com::vbErr::InvalidCall, m_owner.Name(),
                     "The " + std::string(KindName()) + " " + DisplayName() + " of the dialog " + m_owner.Name() +
                         " cannot be clicked: it is " + (IsShown() ? "disabled" : "hidden"));
  }
  // The action comes first, so click handlers already see the new value, such as a check box that
  // has gone from 0 to 1.
  PressAction();
  RaiseClick();
}

void Control::RaiseClick() {
  OnClick.Raise();
  if (m_pArray != nullptr) {
    int32_t index = m_lIndex;
    m_pArray->OnClick.Raise(index);
  }
}

void Control::SaveDesignState() {
  m_design = m_state;
  SaveDesign();
}

void Control::RestoreDesignState() {
  m_state = m_design;
  RestoreDesign();
}

}  // namespace forms
