#pragma once
// What a person clicks in the spreadsheet, played for a command: a button of an add-in's command
// bar found by its caption ("&" and case ignored, sub-menus searched too), a right-click on a
// cell, and an entry of the cell menu. A click first makes sure that the add-in answering it is
// connected, and fails naming the add-in and how to mend it when it is not; a button that is
// disabled, or that nothing listens to, is an error too. A failure of the add-in or of the
// engine while it handles the click reaches the command, with the button named. The engine's
// own reported errors are counted by the error report, as for any command.

#include <memory>
#include <string>
#include <string_view>

namespace excel {
class CommandBarButton;
class CommandBarControls;
class Range;
}  // namespace excel

namespace host {

class SpreadsheetHost;

class MenuClick {
 public:
  // The price-list add-in and its bar.
  static constexpr const char* kPriceSheetAddin = "PriceSheetAddin.dsrPriceList";
  static constexpr const char* kPriceSheetBar = "Tavelin";

  explicit MenuClick(SpreadsheetHost& host, std::string addin = kPriceSheetAddin, std::string bar = kPriceSheetBar);

  // Clicks the button captioned so on the bar ("Download", "Upload", "Administration", "Clear
  // All").
  void Button(std::string_view caption) const;
  // A right-click on the cell: selects it (unless it is inside the selection) and raises
  // SheetBeforeRightClick, where the add-in hooks and refreshes its cell-menu entries.
  void RightClick(const std::shared_ptr<excel::Range>& cell) const;
  // Clicks the cell-menu entry captioned so ("Brow&se Records", "Browse OP Services", ...).
  void CellEntry(std::string_view caption) const;

  // The first button captioned so among the controls or in their sub-menus; nothing when none.
  static std::shared_ptr<excel::CommandBarButton> FindButton(const excel::CommandBarControls& controls,
                                                             std::string_view caption);

 private:
  void Click(excel::CommandBarButton& button, const std::string& what) const;

  SpreadsheetHost& m_host;
  std::string m_sAddin;
  std::string m_sBar;
};

}  // namespace host
