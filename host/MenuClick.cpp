#include "host/MenuClick.h"

#include "host/SpreadsheetHost.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/CommandBars.h"

namespace host {
namespace {

constexpr const char* kCellBar = "Cell";

[[noreturn]] void Fail(int32_t number, std::string description) {
  throw com::Error(number, "pricesheet", std::move(description));
}

}  // namespace

MenuClick::MenuClick(SpreadsheetHost& host, std::string addin, std::string bar)
    : m_host(host), m_sAddin(std::move(addin)), m_sBar(std::move(bar)) {}

std::shared_ptr<excel::CommandBarButton> MenuClick::FindButton(const excel::CommandBarControls& controls,
                                                               std::string_view caption) {
  for (const auto& control : controls.All()) {
    if (auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(control)) {
      if (auto found = FindButton(*popup->Controls(), caption)) return found;
    } else if (control->Type() == excel::msoControlButton && control->CaptionMatches(caption)) {
      return std::dynamic_pointer_cast<excel::CommandBarButton>(control);
    }
  }
  return nullptr;
}

void MenuClick::Button(std::string_view caption) const {
  m_host.Require(m_sAddin);
  auto bar = m_host.App()->CommandBars()->Find(m_sBar);
  auto button = bar ? FindButton(*bar->Controls(), caption) : nullptr;
  if (!button) {
    Fail(com::vbErr::InvalidCall, "The command bar \"" + m_sBar + "\" has no button \"" + std::string(caption) +
                                      "\"; the add-in " + m_sAddin + " makes it when it connects");
  }
  Click(*button, "the button \"" + std::string(caption) + "\" of the bar \"" + m_sBar + "\"");
}

void MenuClick::RightClick(const std::shared_ptr<excel::Range>& cell) const { m_host.App()->RightClick(cell); }

void MenuClick::CellEntry(std::string_view caption) const {
  m_host.Require(m_sAddin);
  auto entry = FindButton(*m_host.App()->CommandBars()->Item(kCellBar)->Controls(), caption);
  if (!entry) Fail(com::vbErr::InvalidCall, "The cell menu has no entry \"" + std::string(caption) + "\"");
  Click(*entry, "the cell menu entry \"" + std::string(caption) + "\"");
}

void MenuClick::Click(excel::CommandBarButton& button, const std::string& what) const {
  if (!button.Enabled()) Fail(com::vbErr::InvalidCall, "Cannot click " + what + ": it is disabled");
  if (button.Click.HandlerCount() == 0) {
    Fail(com::vbErr::InvalidCall, "Nothing answers " + what + ": the add-in " + m_sAddin + " does not listen to it");
  }
  try {
    button.Execute();
  } catch (const com::Error& e) {
    throw com::Error(e.Number(), e.Source(), "Clicking " + what + " failed: " + e.Description());
  }
}

}  // namespace host
