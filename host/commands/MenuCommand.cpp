// pricesheet menu [BOOK]: the command bars of the add-ins and the cell menu, as a person sees
// them.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "host/HostContext.h"
#include "host/SpreadsheetHost.h"
#include "host/commands/Field.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Workbooks.h"

namespace host {
namespace {

// A position other than the four edges and the popup is shown as floating.
const char* PositionName(int32_t position) {
  switch (position) {
    case excel::msoBarLeft: return "left";
    case excel::msoBarTop: return "top";
    case excel::msoBarRight: return "right";
    case excel::msoBarBottom: return "bottom";
    case excel::msoBarPopup: return "popup";
    default: return "floating";
  }
}

// Control types other than popup and label are shown as a button.
const char* KindName(int32_t type) {
  switch (type) {
    case excel::msoControlPopup: return "popup";
    case excel::msoControlLabel: return "label";
    default: return "button";
  }
}

// Field runs first, so a tab or line break in a caption cannot split the control's line.
std::string Quoted(const std::string& text) { return "\"" + Field(text) + "\""; }

// One control a line: its kind and caption, then what is set of tooltip, face, tag and action,
// then its state; the controls of a sub-menu below it, indented.
void PrintControls(const excel::CommandBarControls& controls, int depth) {
  // Walks depth first: a popup's own line is printed, then its controls one level deeper, before
  // the next sibling.
  for (const auto& c : controls.All()) {
    // Two spaces a level: depth 1 gives two, a sub-menu's controls at depth 2 get four.
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += std::string(KindName(c->Type())) + " " + Quoted(c->Caption());
    if (!c->TooltipText().empty()) line += "  tooltip " + Quoted(c->TooltipText());
    // Face 0 counts as no face and is left out, as empty texts are.
    if (c->FaceId() != 0) line += "  face " + std::to_string(c->FaceId());
    if (!c->Tag().empty()) line += "  tag " + Quoted(c->Tag());
    if (!c->OnAction().empty()) line += "  action " + Quoted(c->OnAction());
    line += c->Enabled() ? "  enabled" : "  disabled";
    if (!c->Visible()) line += "  hidden";
    std::printf("%s\n", line.c_str());
    // The cast gives null for a control that is no popup, which ends the recursion there.
    if (auto popup = std::dynamic_pointer_cast<excel::CommandBarPopup>(c)) PrintControls(*popup->Controls(), depth + 1);
  }
}

void PrintAddins(const SpreadsheetHost& host) {
  if (host.Addins().empty()) std::printf("no add-in is registered (pricesheet setup registers it)\n");
  for (const auto& addin : host.Addins()) {
    // The temporary string with the problem lives until the end of the printf statement, so its
    // c_str() stays valid for the call.
    std::printf("add-in %s %s: %s\n", addin.progId.c_str(), Quoted(addin.friendlyName).c_str(),
                addin.object ? "connected" : ("not loaded: " + addin.problem).c_str());
  }
}

void PrintMenu(const std::string& book) {
  // The host is a local object, so everything taken from its application is read and printed
  // before it goes away at the end of the function.
  SpreadsheetHost host;
  // opening the book lets a marked workbook put its entries into the cell menu
  if (!book.empty()) host.App()->Workbooks()->Open(book);
  PrintAddins(host);
  auto bars = host.App()->CommandBars();
  for (const auto& bar : bars->All()) {
    // Built-in bars are skipped to leave those of the add-ins; the cell menu is fetched by name
    // further down instead.
    if (bar->BuiltIn()) continue;
    std::printf("bar %s  %s  %s\n", Quoted(bar->Name()).c_str(), PositionName(bar->Position()),
                bar->Visible() ? "visible" : "hidden");
    PrintControls(*bar->Controls(), 1);
  }
  std::printf("cell menu \"Cell\"\n");
  PrintControls(*bars->Item("Cell")->Controls(), 1);
}

}  // namespace

void AddMenuCommand(CLI::App& app, HostContext& context) {
  auto* cmd = app.add_subcommand("menu", "Show the add-ins' command bars and the cell menu");
  // Stays empty when BOOK is omitted, and PrintMenu then opens no workbook. The check for an
  // existing file applies only to a name that was given.
  auto book = std::make_shared<std::string>();
  cmd->add_option("BOOK", *book, "Open this workbook first (a workbook marked for browsing adds cell-menu entries)")
      ->check(CLI::ExistingFile);
  cmd->footer(
      "Connects the registered add-ins as at the spreadsheet's start and prints each add-in's\n"
      "state, every command bar of theirs with its controls (caption, tooltip, face, tag,\n"
      "enabled), the controls of sub-menus indented, and the cell menu's entries. The workbook\n"
      "is only read.\n\n"
      "Examples:\n  pricesheet menu\n  pricesheet menu prices.xlsx");
  cmd->callback([&context, book]() {
    // The context is prepared before PrintMenu constructs the host.
    context.Prepare();
    PrintMenu(*book);
  });
}

}  // namespace host
