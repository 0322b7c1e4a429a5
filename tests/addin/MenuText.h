/*
 * Flattens a tree of controls depth first, with type, caption and tag on each line and the other
 * properties only where they are set, so that a test can compare a menu with a short list.
 */
#pragma once
// A command bar's controls as lines of text, one a control, sub-menus indented: what the menu
// tests compare.

#include <memory>
#include <string>
#include <vector>

#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"

namespace testsupport {

inline void MenuText(const excel::CommandBarControls& controls, std::vector<std::string>& out,
                     const std::string& indent = "") {
  for (const auto& c : controls.All()) {
    // The tag is written even when it is empty, so such a line ends in a space, as in "1 Cu&t |
    // tag ".
    std::string line = indent + std::to_string(c->Type()) + " " + c->Caption() + " | tag " + c->Tag();
    if (!c->TooltipText().empty()) line += " | tip " + c->TooltipText();
    if (!c->DescriptionText().empty()) line += " | description " + c->DescriptionText();
    if (c->FaceId() != 0) line += " | face " + std::to_string(c->FaceId());
    if (c->Style() != 0) line += " | style " + std::to_string(c->Style());
    if (!c->OnAction().empty()) line += " | action " + c->OnAction();
    if (!c->Enabled()) line += " | disabled";
    out.push_back(line);
    // The parent's line is already in the list, so its sub-menu follows directly below it.
    if (auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(c))
      MenuText(*popup->Controls(), out, indent + "  ");
  }
}

inline std::vector<std::string> MenuText(const excel::CommandBarControls& controls) {
  std::vector<std::string> out;
  MenuText(controls, out);
  return out;
}

}  // namespace testsupport
