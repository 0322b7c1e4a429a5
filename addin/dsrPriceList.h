#pragma once
// The add-in's connectable object, "PriceSheetAddin.dsrPriceList". On connection it builds the
// "Price List" menu and listens to the application's WorkbookOpen, WorkbookDeactivate and
// SheetBeforeRightClick. Every menu button and cell-menu entry is routed by its Tag to one
// member of the engine's facade, which the add-in creates late-bound by ProgID when a command
// first needs it and releases whenever a workbook is deactivated. The add-in keeps no price-list
// logic and shows nothing itself: the engine reports its own failures, and any other failure of
// an event goes back to the application that raised it.

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

namespace excel {
class Application;
class CommandBar;
class CommandBarButton;
}  // namespace excel

namespace PriceSheetAddin {

class clsMenuAdd;

inline constexpr const char* kAddinProgId = "PriceSheetAddin.dsrPriceList";
inline constexpr const char* kAddinFriendlyName = "Velmor Price List Tavelin";
inline constexpr const char* kPriceExProgId = "OrvPriceListEx.clsOrvPriceEx";

class dsrPriceList : public com::Dispatch {
 public:
  dsrPriceList();
  ~dsrPriceList() override;
  std::string_view TypeName() const override { return "dsrPriceList"; }

  // The Office add-in connection interface; only Application is used. A failure to build the
  // menu reaches the application.
  void OnConnection(const std::shared_ptr<excel::Application>& Application, int32_t ConnectMode,
                    const com::ObjectRef& AddInInst, const com::Variant& custom);
  // Releases the buttons, the menu builder and the engine, ignoring every error. The bar and
  // its controls stay: they are permanent.
  void OnDisconnection(int32_t RemoveMode, const com::Variant& custom);

 protected:
  const com::MemberTable& Members() const override;

 private:
  // A button field "with events": the button and its click handler's connection.
  struct ButtonField {
    std::shared_ptr<excel::CommandBarButton> btn;
    com::EventConnection click;
    void Release();
  };
  using ClickHandler = void (dsrPriceList::*)(com::ObjectRef& Ctrl, bool& CancelDefault);

  void Hook(ButtonField& field, std::shared_ptr<excel::CommandBarButton> button, ClickHandler handler);
  clsMenuAdd& MenuAdd();
  // Runs engine member `member` when the clicked control carries `tag`.
  void RouteClick(com::ObjectRef& Ctrl, const char* tag, const char* member, bool withApplication = false);
  void ConnectPriceEx();
  void HookBrowseButtons();
  void RefreshBrowseButtons();

  void m_appCurrent_WorkbookOpen(com::ObjectRef& Wb);
  void m_appCurrent_WorkbookDeactivate(com::ObjectRef& Wb);
  void m_appCurrent_SheetBeforeRightClick(com::ObjectRef& Sh, com::ObjectRef& Target, bool& Cancel);
  void btnDownload_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void btnUpload_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void btnAdmin_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void btnClear_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void btnBrowse_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void m_btnBrowseOPService_Click(com::ObjectRef& Ctrl, bool& CancelDefault);
  void m_btnBrowsePOService_Click(com::ObjectRef& Ctrl, bool& CancelDefault);

  std::shared_ptr<excel::Application> m_appCurrent;
  com::EventConnection m_appWorkbookOpen;
  com::EventConnection m_appWorkbookDeactivate;
  com::EventConnection m_appSheetBeforeRightClick;
  std::unique_ptr<clsMenuAdd> m_oMenuAdd;
  com::ObjectRef m_objPriceEx;
  std::shared_ptr<excel::CommandBar> m_cbCell;
  ButtonField btnDownload;
  ButtonField btnUpload;
  ButtonField btnAdmin;
  ButtonField btnClear;
  ButtonField btnBrowse;
  ButtonField m_btnBrowseOPService;
  ButtonField m_btnBrowsePOService;
};

}  // namespace PriceSheetAddin
