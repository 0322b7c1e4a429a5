#pragma once
// A control on a command bar or in a popup: a button, a popup (sub-menu) or a label. Changes
// to a control of a permanent bar are kept in the settings home at once.

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBar;
class CommandBarControls;

// Control types, numbered as the platform numbers them.
enum MsoControlType : int32_t { msoControlButton = 1, msoControlPopup = 10, msoControlLabel = 15 };
// Button styles.
enum MsoButtonStyle : int32_t {
  msoButtonAutomatic = 0,
  msoButtonIcon = 1,
  msoButtonCaption = 2,
  msoButtonIconAndCaption = 3
};

class CommandBarControl : public com::Dispatch {
 public:
  CommandBarControl(int32_t type, std::weak_ptr<CommandBarControls> owner, bool temporary)
      : m_lType(type), m_owner(std::move(owner)), m_bTemporary(temporary) {}
  std::string_view TypeName() const override { return "CommandBarControl"; }

  int32_t Type() const { return m_lType; }
  const std::string& Caption() const { return m_sCaption; }
  void Caption(std::string_view value) { Change(m_sCaption, value); }
  const std::string& Tag() const { return m_sTag; }
  void Tag(std::string_view value) { Change(m_sTag, value); }
  const std::string& OnAction() const { return m_sOnAction; }
  void OnAction(std::string_view value) { Change(m_sOnAction, value); }
  const std::string& DescriptionText() const { return m_sDescription; }
  void DescriptionText(std::string_view value) { Change(m_sDescription, value); }
  const std::string& TooltipText() const { return m_sTooltip; }
  void TooltipText(std::string_view value) { Change(m_sTooltip, value); }
  bool Visible() const { return m_bVisible; }
  void Visible(bool value);
  bool Enabled() const { return m_bEnabled; }
  void Enabled(bool value);
  bool BeginGroup() const { return m_bBeginGroup; }
  void BeginGroup(bool value);
  bool Temporary() const { return m_bTemporary; }
  // Position in its collection, from 1.
  int32_t Index() const;
  // Removes the control from its bar or popup.
  void Delete();
  // The bar the control is on (for a control in a popup, the popup's bar).
  std::shared_ptr<CommandBar> Parent() const;
  // Whether the caption is this one when "&" and case are ignored.
  bool CaptionMatches(std::string_view caption) const;
  // Runs the control as a click does (buttons raise Click).
  virtual void Execute() {}

  // Button and label properties; a popup keeps them too, as a plain value.
  int32_t FaceId() const { return m_lFaceId; }
  void FaceId(int32_t value);
  int32_t Style() const { return m_lStyle; }
  void Style(int32_t value);

  // For the collections.
  std::shared_ptr<CommandBarControls> Owner() const { return m_owner.lock(); }
  void Detach() { m_owner.reset(); }
  void Persist() const;

  // A caption without "&" and in lower case.
  static std::string Normalize(std::string_view caption);

 protected:
  const com::MemberTable& Members() const override;
  void Change(std::string& field, std::string_view value);

 private:
  int32_t m_lType;
  std::weak_ptr<CommandBarControls> m_owner;
  bool m_bTemporary;
  std::string m_sCaption;
  std::string m_sTag;
  std::string m_sOnAction;
  std::string m_sDescription;
  std::string m_sTooltip;
  bool m_bVisible = true;
  bool m_bEnabled = true;
  bool m_bBeginGroup = false;
  int32_t m_lFaceId = 0;
  int32_t m_lStyle = msoButtonAutomatic;
};

}  // namespace excel
