#pragma once
// The add-in's menu builder. Given the application and a few captions it makes sure that the
// add-in's own command bar exists and is shown, that it carries its title label and a sub-menu,
// and that the sub-menu holds a button of a given caption, and returns that button. It never
// deletes anything: bar, label, sub-menu and buttons are permanent controls, found again by
// caption at every later connection instead of being added twice.

#include <memory>
#include <string>

namespace excel {
class Application;
class CommandBar;
class CommandBarButton;
class CommandBarPopup;
class CommandBars;
}  // namespace excel

namespace PriceSheetAddin {

class clsMenuAdd {
 public:
  // Name of the command bar, and caption and tag of its title label.
  const std::string& sMainMenu() const { return m_sMainMenu; }
  void sMainMenu(std::string value) { m_sMainMenu = std::move(value); }
  // Caption, tag and description text of the sub-menu.
  const std::string& sSubMenu() const { return m_sSubMenu; }
  void sSubMenu(std::string value) { m_sSubMenu = std::move(value); }
  // Tooltip of a sub-menu this class creates.
  const std::string& sSubToolTip() const { return m_sSubToolTip; }
  void sSubToolTip(std::string value) { m_sSubToolTip = std::move(value); }
  // Caption of the button to find or create; also its tag when created.
  const std::string& sItemCaption() const { return m_sItemCaption; }
  void sItemCaption(std::string value) { m_sItemCaption = std::move(value); }
  // Action given to a button this class creates.
  const std::string& sItemCommand() const { return m_sItemCommand; }
  void sItemCommand(std::string value) { m_sItemCommand = std::move(value); }
  const std::shared_ptr<excel::Application>& appCurrent() const { return m_appCurrent; }
  void appCurrent(std::shared_ptr<excel::Application> value) { m_appCurrent = std::move(value); }

  // The button captioned sItemCaption in the sub-menu sSubMenu of the bar sMainMenu, made with
  // every level that is missing. Failures to show or find the bar, or to create the sub-menu
  // or the button, reach the caller; failures while adding the title label are ignored.
  std::shared_ptr<excel::CommandBarButton> AddItem();

 private:
  void EnsureMainBar();
  void EnsureSubMenu();
  std::shared_ptr<excel::CommandBarButton> EnsureMenuItem();
  // The application's command bars; error 91 without an application.
  excel::CommandBars& Bars() const;
  std::shared_ptr<excel::CommandBar> MainBar() const;

  std::string m_sMainMenu = "Tavelin";
  std::string m_sSubMenu;
  std::string m_sSubToolTip;
  std::string m_sItemCaption;
  std::string m_sItemCommand;
  std::shared_ptr<excel::Application> m_appCurrent;
  std::shared_ptr<excel::CommandBar> m_cbMain;
  std::shared_ptr<excel::CommandBarPopup> m_popSub;
};

}  // namespace PriceSheetAddin
