/*
 * Holds the state of one command bar control and pushes real changes up to be stored. Each setter
 * compares first, so an unchanged value causes no write, and then calls Persist, which goes
 * through the weakly held owner collection to its bar. Once the owner is gone, Index gives 0,
 * Parent gives null and Persist does nothing.
 */
#include "platform/excel/CommandBarControl.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControls.h"

namespace excel {

// Drops every "&", not just the first, so "Cu&t" and "CUT" both become "cut".
std::string CommandBarControl::Normalize(std::string_view caption) {
  std::string out;
  for (char c : caption) {
    if (c != '&') out += base::LowerChar(c);
  }
  return out;
}

bool CommandBarControl::CaptionMatches(std::string_view caption) const {
  return Normalize(m_sCaption) == Normalize(caption);
}

// Shared by the five text setters; the early return spares a rewrite of the store when the text is
// the same.
void CommandBarControl::Change(std::string& field, std::string_view value) {
  if (field == value) return;
  field = std::string(value);
  Persist();
}

void CommandBarControl::Visible(bool value) {
  if (m_bVisible == value) return;
  m_bVisible = value;
  Persist();
}

void CommandBarControl::Enabled(bool value) {
  if (m_bEnabled == value) return;
  m_bEnabled = value;
  Persist();
}

void CommandBarControl::BeginGroup(bool value) {
  if (m_bBeginGroup == value) return;
  m_bBeginGroup = value;
  Persist();
}

void CommandBarControl::FaceId(int32_t value) {
  if (m_lFaceId == value) return;
  m_lFaceId = value;
  Persist();
}

void CommandBarControl::Style(int32_t value) {
  if (m_lStyle == value) return;
  m_lStyle = value;
  Persist();
}

int32_t CommandBarControl::Index() const {
  auto owner = Owner();
  return owner ? owner->IndexOf(*this) : 0;
}

std::shared_ptr<CommandBar> CommandBarControl::Parent() const {
  auto owner = Owner();
  return owner ? owner->Bar() : nullptr;
}

void CommandBarControl::Delete() {
  auto owner = Owner();
  if (!owner) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBarControl",
                     "Invalid procedure call or argument: the control \"" + m_sCaption + "\" was deleted already");
  }
  // Remove may release the last shared pointer to this control, so this reference keeps it alive
  // until the method returns.
  auto keep = shared_from_this();
  owner->Remove(*this);
  m_owner.reset();
  // Goes through the local owner because the control's own Persist finds no collection after the
  // reset.
  owner->Persist();
}

void CommandBarControl::Persist() const {
  if (!m_bTemporary) {
    if (auto owner = Owner()) owner->Persist();
  }
}

const com::MemberTable& CommandBarControl::Members() const {
  using T = CommandBarControl;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // Registers a text property under one name; the setter turns whatever value the script passes
    // into a string first.
    auto text = [&t](const char* name, const std::string& (T::*get)() const, void (T::*set)(std::string_view)) {
      t.Get(name, get).Let(name, [set](T& c, com::Args args) { (c.*set)(com::ValueArg(args).ToString()); });
    };
    text("Caption", &T::Caption, &T::Caption);
    text("Tag", &T::Tag, &T::Tag);
    text("OnAction", &T::OnAction, &T::OnAction);
    text("DescriptionText", &T::DescriptionText, &T::DescriptionText);
    text("TooltipText", &T::TooltipText, &T::TooltipText);
    t.Property("Visible", &T::Visible, &T::Visible)
        .Property("Enabled", &T::Enabled, &T::Enabled)
        .Property("BeginGroup", &T::BeginGroup, &T::BeginGroup)
        .Property("FaceId", &T::FaceId, &T::FaceId)
        .Property("Style", &T::Style, &T::Style)
        .Get("Type", &T::Type)
        .Get("Index", &T::Index)
        .Get("Temporary", &T::Temporary)
        .Get("Parent", &T::Parent)
        .Method("Delete", &T::Delete)
        .Method("Execute", &T::Execute);
    return t;
  }();
  return table;
}

}  // namespace excel
