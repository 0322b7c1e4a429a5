/*
 * Builds a menu from the top down: bar, then sub-menu, then button, each looked up first and added
 * only when missing. AddItem runs the three steps in that order because each one needs the level
 * above it. The application and the captions have to be set beforehand; a caller who wants several
 * buttons changes sItemCaption and calls AddItem again. m_popSub carries the sub-menu from the
 * second step to the third.
 */
#include "addin/clsMenuAdd.h"

#include "platform/com/Error.h"
#include "platform/com/IgnoreErrors.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/CommandBars.h"

namespace PriceSheetAddin {
namespace {

// The first control of that type captioned so ("&" and case ignored), or nothing. A control of
// another type with the same caption is passed over, so it never stands in for the one wanted.
template <class Control>
std::shared_ptr<Control> FindControl(excel::CommandBarControls& controls, const std::string& caption) {
  for (const auto& control : controls.All()) {
    if (!control->CaptionMatches(caption)) continue;
    if (auto typed = std::dynamic_pointer_cast<Control>(control)) return typed;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<excel::CommandBarButton> clsMenuAdd::AddItem() {
  EnsureMainBar();
  EnsureSubMenu();
  return EnsureMenuItem();
}

excel::CommandBars& clsMenuAdd::Bars() const {
  if (!m_appCurrent) {
    throw com::Error(com::vbErr::ObjectNotSet, "clsMenuAdd",
                     "Object variable or With block variable not set: appCurrent");
  }
  return *m_appCurrent->CommandBars();
}

std::shared_ptr<excel::CommandBar> clsMenuAdd::MainBar() const { return Bars().Item(m_sMainMenu); }

void clsMenuAdd::EnsureMainBar() {
  excel::CommandBars& bars = Bars();
  std::shared_ptr<excel::CommandBar> bar;
  // A failed lookup is how a missing bar shows. The last argument of Add is Temporary, and false
  // keeps the bar beyond this session.
  if (!com::IgnoreErrors([&] { bar = bars.Item(m_sMainMenu); })) {
    bar = bars.Add(m_sMainMenu, excel::msoBarTop, false, false);
  }
  // Runs at every call, so a bar that was hidden comes back.
  bar->Visible(true);
  // The title label; a person who renamed it gets a new one in front.
  com::IgnoreErrors([&] {
    // Leaves only the lambda; the bar itself is ready by now, and a failure with the label does
    // not stop AddItem.
    if (bar->Controls()->Find(m_sMainMenu)) return;
    auto label = bar->Controls()->Add(excel::msoControlLabel, 1);
    label->Style(excel::msoButtonCaption);
    label->Style(excel::msoButtonIconAndCaption);
    label->Caption(m_sMainMenu);
    label->Tag(m_sMainMenu);
  });
}

void clsMenuAdd::EnsureSubMenu() {
  m_cbMain = MainBar();
  m_popSub = FindControl<excel::CommandBarPopup>(*m_cbMain->Controls(), m_sSubMenu);
  // A sub-menu that exists keeps its own tooltip and description; the texts below go to a new one
  // only.
  if (m_popSub) return;
  m_popSub = std::dynamic_pointer_cast<excel::CommandBarPopup>(m_cbMain->Controls()->Add(excel::msoControlPopup));
  m_popSub->Caption(m_sSubMenu);
  m_popSub->Tag(m_sSubMenu);
  m_popSub->Visible(true);
  m_popSub->DescriptionText(m_sSubMenu);
  m_popSub->TooltipText(m_sSubToolTip);
}

std::shared_ptr<excel::CommandBarButton> clsMenuAdd::EnsureMenuItem() {
  std::shared_ptr<excel::CommandBarButton> button;
  com::IgnoreErrors([&] {
    // Looked up afresh, but when nothing is found the sub-menu from EnsureSubMenu stays in use.
    if (auto popup = FindControl<excel::CommandBarPopup>(*MainBar()->Controls(), m_sSubMenu)) m_popSub = popup;
    button = FindControl<excel::CommandBarButton>(*m_popSub->Controls(), m_sItemCaption);
  });
  // A button found is returned untouched, so a changed sItemCommand does not reach it.
  if (button) return button;
  button = std::dynamic_pointer_cast<excel::CommandBarButton>(m_popSub->Controls()->Add(excel::msoControlButton));
  button->Caption(m_sItemCaption);
  button->OnAction(m_sItemCommand);
  button->Tag(m_sItemCaption);
  return button;
}

}  // namespace PriceSheetAddin
