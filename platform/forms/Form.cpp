/*
 * Runs a form's life from load to unload and keeps its controls in tab order. The first load saves
 * the current state as the design, and later loads put that copy back before OnLoad is raised.
 * Show loads first; for a modal form it then passes control to the dialog host and checks
 * afterwards that the form has unloaded. Whichever way the form stops being loaded, both flags are
 * cleared and the run-time array members are dropped. Lookups return raw pointers to controls the
 * form owns.
 */
#include "platform/forms/Form.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/forms/DialogHost.h"

namespace forms {
Form::Form(std::string name) : m_sName(std::move(name)) {}

Form::~Form() = default;

void Form::FontName(std::string value) {
  for (auto& control : m_aControls) control->FontName(value);
  // Moved last, because the loop above still hands the value to the controls.
  m_state.fontName = std::move(value);
}

void Form::Load() {
  if (m_bLoaded) return;
  // The design is taken at the first load, not in the constructor, because a derived class adds
  // its controls after this class's constructor has finished.
  if (!m_bDesignSaved) {
    m_design = m_state;
    for (auto& control : m_aControls) control->SaveDesignState();
    for (auto& array : m_aArrays) array->FixDesign();
    m_bDesignSaved = true;
  }
  RestoreDesign();
  // Set before the event, so a handler's Unload takes effect and a nested Load returns at once.
  m_bLoaded = true;
  try {
    OnLoad.Raise();
  } catch (...) {
    m_bLoaded = false;
    m_bVisible = false;
    for (auto& array : m_aArrays) array->UnloadRuntimeMembers();
    throw;
  }
}

void Form::Show(int32_t modal) {
  Load();
  // A load handler may already have closed the form.
  if (!m_bLoaded) return;
  m_bVisible = true;
  if (modal != vbModal) return;
  try {
    CurrentDialogHost().ShowDialog(*this);
  } catch (...) {
    // Nothing stays open behind an error: the form is unloaded without asking its handlers.
    m_bLoaded = false;
    m_bVisible = false;
    for (auto& array : m_aArrays) array->UnloadRuntimeMembers();
    throw;
  }
  // A normal close went through Unload, which cleared the flag. Here the host came back without
  // that, so the form is closed without raising OnUnload.
  if (m_bLoaded) {
    m_bLoaded = false;
    m_bVisible = false;
    for (auto& array : m_aArrays) array->UnloadRuntimeMembers();
    throw com::Error(com::vbErr::InternalError, m_sName,
                     "The dialog " + m_sName + " was left open by the user interface");
  }
}

bool Form::Unload() {
  if (!m_bLoaded) return true;
  int32_t cancel = 0;
  OnUnload.Raise(cancel);
  // A cancel leaves flags and array members untouched.
  if (cancel != 0) return false;
  m_bLoaded = false;
  m_bVisible = false;
  for (auto& array : m_aArrays) array->UnloadRuntimeMembers();
  return true;
}

std::vector<Control*> Form::Controls() const {
  std::vector<Control*> out;
  out.reserve(m_aControls.size());
  for (const auto& control : m_aControls) out.push_back(control.get());
  return out;
}

std::vector<Control*> Form::Children(const Control* parent) const {
  std::vector<Control*> out;
  for (const auto& control : m_aControls) {
    if (control->Parent() == parent) out.push_back(control.get());
  }
  return out;
}

Control* Form::FindControl(std::string_view displayName) const {
  for (const auto& control : m_aControls) {
    if (base::EqualsNoCase(control->DisplayName(), displayName)) return control.get();
  }
  return nullptr;
}

CommandButton* Form::CancelButton() const {
  for (const auto& control : m_aControls) {
    // The kind is tested first, which makes the cast valid; the first match in tab order wins.
    if (control->Kind() == ControlKind::CommandButton && static_cast<CommandButton&>(*control).Cancel() &&
        control->IsActive()) {
      return static_cast<CommandButton*>(control.get());
    }
  }
  return nullptr;
}

CommandButton* Form::DefaultButton() const {
  for (const auto& control : m_aControls) {
    if (control->Kind() == ControlKind::CommandButton && static_cast<CommandButton&>(*control).Default() &&
        control->IsActive()) {
      return static_cast<CommandButton*>(control.get());
    }
  }
  return nullptr;
}

void Form::Adopt(std::unique_ptr<Control> control) { m_aControls.push_back(std::move(control)); }

void Form::AdoptArray(std::unique_ptr<ControlArrayBase> array) { m_aArrays.push_back(std::move(array)); }

Control& Form::InsertMember(std::unique_ptr<Control> control, const ControlArrayBase& array) {
  // Stays at end() when no member is found. With a, x0, x1, b, a new x2 goes in after x1, before
  // b.
  auto last = m_aControls.end();
  for (auto it = m_aControls.begin(); it != m_aControls.end(); ++it) {
    if ((*it)->m_pArray == &array) last = it;
  }
  Control& ref = *control;
  m_aControls.insert(last == m_aControls.end() ? last : last + 1, std::move(control));
  return ref;
}

void Form::RemoveControl(const Control& control) {
  std::erase_if(m_aControls, [&](const std::unique_ptr<Control>& c) { return c.get() == &control; });
}

void Form::RestoreDesign() {
  for (auto& array : m_aArrays) array->UnloadRuntimeMembers();
  m_state = m_design;
  for (auto& control : m_aControls) control->RestoreDesignState();
}

}  // namespace forms
