/*
 * Links the spreadsheet's menus and events to a late-bound price engine. OnConnection must run
 * first: it stores the application, subscribes to its events and hooks the four menu buttons,
 * while the cell-menu buttons are hooked later, when a marked workbook opens or at a right-click.
 * Clicks pass through RouteClick, which checks the tag, lets ConnectPriceEx prepare the engine and
 * calls one of its members by name. Deactivating a workbook drops the engine, and the next use
 * creates another. OnDisconnection cuts the handlers and releases what was held.
 */
#include "addin/dsrPriceList.h"

#include "addin/clsAddBrowse.h"
#include "addin/clsMenuAdd.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/com/IgnoreErrors.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace PriceSheetAddin {
namespace {

constexpr const char* kSubMenu = "Price List";
constexpr const char* kSubToolTip = "Sage Price Tavelin";

// The cell-menu entries and the tags their handlers require.
constexpr const char* kBrowseComponent = "PriceListBrowse";
// Has to equal the default sCaption of clsAddBrowse: the open handler adds the entry under that
// default and HookBrowseButtons looks for it under this one.
constexpr const char* kBrowseCaption = "Brow&se Records";
constexpr const char* kBrowseOPCaption = "Browse OP Services";
constexpr const char* kBrowsePOCaption = "Browse PO Services";
constexpr const char* kBrowseOPTag = "PriceListBrowseService";
constexpr const char* kBrowsePOTag = "PriceListBrowsePOService";

// The cell-menu control captioned so, as a button, or nothing.
std::shared_ptr<excel::CommandBarButton> CellButton(excel::CommandBar& bar, const char* caption) {
  // A control that is not a button gives null, which leaves the field unhooked.
  return std::dynamic_pointer_cast<excel::CommandBarButton>(bar.Controls()->Item(caption));
}

}  // namespace

// The handler is cut before the button is let go. It is also called on fields that were never
// hooked.
void dsrPriceList::ButtonField::Release() {
  click.Disconnect();
  btn.reset();
}

dsrPriceList::dsrPriceList() = default;
// Defined where clsMenuAdd is a complete type, which its owning pointer needs in order to destroy
// it.
dsrPriceList::~dsrPriceList() = default;

clsMenuAdd& dsrPriceList::MenuAdd() {
  if (!m_oMenuAdd) m_oMenuAdd = std::make_unique<clsMenuAdd>();
  return *m_oMenuAdd;
}

void dsrPriceList::Hook(ButtonField& field, std::shared_ptr<excel::CommandBarButton> button, ClickHandler handler) {
  // Releasing first keeps one handler per field; hooking the same button twice would otherwise run
  // a command twice per click.
  field.Release();
  field.btn = std::move(button);
  if (field.btn) {
    // The handler holds a plain pointer to this object, so the connection must not outlive it.
    field.click = field.btn->Click.Connect(
        [this, handler](com::ObjectRef& Ctrl, bool& CancelDefault) { (this->*handler)(Ctrl, CancelDefault); });
  }
}

void dsrPriceList::OnConnection(const std::shared_ptr<excel::Application>& Application, int32_t /*ConnectMode*/,
                                const com::ObjectRef& /*AddInInst*/, const com::Variant& /*custom*/) {
  struct MenuButton {
    const char* caption;
    const char* tooltip;
    int32_t faceId;
    const char* tag;
    ButtonField dsrPriceList::*field;
    ClickHandler click;
  };
  // Shared by all instances: the rows name fields and handlers as member pointers, which are
  // applied to this object in the loop below.
  static const MenuButton kMenuButtons[] = {
      {"Download", "Download Price List(s)", 262, "PriceDownload", &dsrPriceList::btnDownload,
       &dsrPriceList::btnDownload_Click},
      {"Upload", "Update Sage with price list(s) details", 262, "PriceUpload", &dsrPriceList::btnUpload,
       &dsrPriceList::btnUpload_Click},
      {"Administration", "Add ranges and general administration", 2932, "PriceAdmin", &dsrPriceList::btnAdmin,
       &dsrPriceList::btnAdmin_Click},
      {"Clear All", "Clear down the spreadsheet", 1742, "PriceClear", &dsrPriceList::btnClear,
       &dsrPriceList::btnClear_Click},
  };
  if (!Application) {
    throw com::Error(com::vbErr::ObjectNotSet, "dsrPriceList", "OnConnection: no application was given");
  }
  m_appCurrent = Application;
  m_appWorkbookOpen = m_appCurrent->WorkbookOpen.Connect([this](com::ObjectRef& Wb) { m_appCurrent_WorkbookOpen(Wb); });
  m_appWorkbookDeactivate =
      m_appCurrent->WorkbookDeactivate.Connect([this](com::ObjectRef& Wb) { m_appCurrent_WorkbookDeactivate(Wb); });
  m_appSheetBeforeRightClick =
      m_appCurrent->SheetBeforeRightClick.Connect([this](com::ObjectRef& Sh, com::ObjectRef& Target, bool& Cancel) {
        m_appCurrent_SheetBeforeRightClick(Sh, Target, Cancel);
      });

  clsMenuAdd& menu = MenuAdd();
  menu.appCurrent(m_appCurrent);
  menu.sSubMenu(kSubMenu);
  menu.sSubToolTip(kSubToolTip);
  for (const MenuButton& row : kMenuButtons) {
    menu.sItemCaption(row.caption);
    ButtonField& field = this->*row.field;
    // AddItem finds or creates the button for the caption just set, so sItemCaption has to change
    // before each call.
    Hook(field, menu.AddItem(), row.click);
    field.btn->TooltipText(row.tooltip);
    field.btn->FaceId(row.faceId);
    // Replaces the tag a new button got from its caption, "Download" for instance, with
    // "PriceDownload". RouteClick compares with the latter, so without this line clicks on a new
    // button would be ignored.
    field.btn->Tag(row.tag);
  }
}

void dsrPriceList::OnDisconnection(int32_t /*RemoveMode*/, const com::Variant& /*custom*/) {
  // Each field is released under its own guard, so that one failure does not leave the others
  // hooked.
  for (ButtonField* field :
       {&btnDownload, &btnUpload, &btnAdmin, &btnClear, &btnBrowse, &m_btnBrowseOPService, &m_btnBrowsePOService}) {
    com::IgnoreErrors([field] { field->Release(); });
  }
  com::IgnoreErrors([this] { m_oMenuAdd.reset(); });
  com::IgnoreErrors([this] { m_objPriceEx.reset(); });
  // the connection is over: the application's events are no longer heard
  m_cbCell.reset();
  m_appWorkbookOpen.Disconnect();
  m_appWorkbookDeactivate.Disconnect();
  m_appSheetBeforeRightClick.Disconnect();
  // Given up last, after its three event connections are cut.
  m_appCurrent.reset();
}

void dsrPriceList::ConnectPriceEx() {
  // The engine is reused while it lives, but workbook and cell are set at every call, since the
  // selection may have moved since the last one.
  if (!m_objPriceEx) m_objPriceEx = com::CreateObject(kPriceExProgId);
  m_objPriceEx->Set("wkbActive", com::Variant(m_appCurrent->ActiveWorkbook()));
  m_objPriceEx->Set("ActiveCell", com::Variant(m_appCurrent->ActiveCell()));
}

void dsrPriceList::RouteClick(com::ObjectRef& Ctrl, const char* tag, const char* member, bool withApplication) {
  // The comparison is exact, and it comes before ConnectPriceEx so that a click with another tag
  // neither creates nor changes the engine.
  if (com::CallByName(Ctrl, "Tag", com::CallKind::PropertyGet).ToString() != tag) return;
  ConnectPriceEx();
  // held here too: a workbook deactivated during the command releases the add-in's reference
  const com::ObjectRef engine = m_objPriceEx;
  if (withApplication) {
    engine->Call(member, {com::Variant(m_appCurrent)});
  } else {
    engine->Call(member);
  }
}

void dsrPriceList::btnDownload_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  RouteClick(Ctrl, "PriceDownload", "DownloadPriceLists");
}

void dsrPriceList::btnUpload_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  // the menu offers the sales upload only
  RouteClick(Ctrl, "PriceUpload", "UploadSOPPriceLists");
}

void dsrPriceList::btnAdmin_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  // The one command that hands the application to the engine; the others pass no arguments.
  RouteClick(Ctrl, "PriceAdmin", "AddRanges", true);
}

void dsrPriceList::btnClear_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  RouteClick(Ctrl, "PriceClear", "ClearAllRanges");
}

void dsrPriceList::btnBrowse_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  RouteClick(Ctrl, kBrowseComponent, "BrowseRanges");
}

void dsrPriceList::m_btnBrowseOPService_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  RouteClick(Ctrl, kBrowseOPTag, "BrowseService");
}

void dsrPriceList::m_btnBrowsePOService_Click(com::ObjectRef& Ctrl, bool& /*CancelDefault*/) {
  RouteClick(Ctrl, kBrowsePOTag, "BrowsePOService");
}

void dsrPriceList::m_appCurrent_SheetBeforeRightClick(com::ObjectRef& /*Sh*/, com::ObjectRef& /*Target*/,
                                                      bool& /*Cancel*/) {
  ConnectPriceEx();
  // Cancel is left alone, so the menu still opens. The first right-click only hooks the buttons;
  // later ones refresh them.
  if (!btnBrowse.btn) {
    // the enabled states follow from the next right-click on
    HookBrowseButtons();
    return;
  }
  RefreshBrowseButtons();
}

void dsrPriceList::HookBrowseButtons() {
  m_cbCell.reset();
  // Without a cell menu m_cbCell stays null and nothing is hooked.
  com::IgnoreErrors([this] { m_cbCell = m_appCurrent->CommandBars()->Item("Cell"); });
  btnBrowse.Release();
  if (m_cbCell) {
    com::IgnoreErrors(
        [this] { Hook(btnBrowse, CellButton(*m_cbCell, kBrowseCaption), &dsrPriceList::btnBrowse_Click); });
  }
  // The main entry decides: while it is missing, the two service entries are not looked up.
  if (!btnBrowse.btn) return;
  if (btnBrowse.btn->Tag() != kBrowseComponent) {
    // another program's entry of the same caption: try again at the next right-click
    btnBrowse.Release();
    return;
  }
  m_btnBrowseOPService.Release();
  // The service entries are optional and guarded separately, so a missing one does not keep the
  // other from being hooked.
  com::IgnoreErrors([this] {
    Hook(m_btnBrowseOPService, CellButton(*m_cbCell, kBrowseOPCaption), &dsrPriceList::m_btnBrowseOPService_Click);
  });
  m_btnBrowsePOService.Release();
  com::IgnoreErrors([this] {
    Hook(m_btnBrowsePOService, CellButton(*m_cbCell, kBrowsePOCaption), &dsrPriceList::m_btnBrowsePOService_Click);
  });
}

void dsrPriceList::RefreshBrowseButtons() {
  if (!btnBrowse.btn) return;
  // Switched off before the engine is asked, so an error in the calls below leaves the entry
  // disabled.
  btnBrowse.btn->Enabled(false);
  if (m_btnBrowseOPService.btn) m_btnBrowseOPService.btn->Enabled(false);
  // Does not create an engine: both callers run ConnectPriceEx beforehand, and a new caller must
  // do so too.
  const com::ObjectRef engine = m_objPriceEx;
  engine->Set("ActiveCell", com::Variant(m_appCurrent->ActiveCell()));
  // With BrowseAvailable true and BrowseServicesAvailable false, the browse entry is enabled and
  // the OP entry stays disabled; with the first false, both stay disabled and the second is not
  // asked.
  if (engine->Call("BrowseAvailable").ToBool()) {
    btnBrowse.btn->Enabled(true);
    if (m_btnBrowseOPService.btn) {
      m_btnBrowseOPService.btn->Enabled(engine->Get("BrowseServicesAvailable").ToBool());
    }
  }
}

void dsrPriceList::m_appCurrent_WorkbookOpen(com::ObjectRef& Wb) {
  auto browse = std::make_shared<clsAddBrowse>();
  browse->bNewMethod(true);
  // An object that is not a workbook becomes null here; IsBrowse then answers False and the
  // handler stops without an error.
  browse->WorkBook(std::dynamic_pointer_cast<excel::Workbook>(Wb));
  browse->sComponent(kBrowseComponent);
  // Only the property mark counts here, since bNewMethod is set; an unmarked workbook gets no menu
  // entry and no engine.
  if (!browse->IsBrowse()) return;
  browse->sCommand("");
  // Must come before HookBrowseButtons, which can hook only an entry that is already in the menu.
  browse->AddBrowseShortcut();
  ConnectPriceEx();
  // Held locally, so that a workbook deactivated during the call does not destroy the engine in
  // use.
  const com::ObjectRef engine = m_objPriceEx;
  engine->Call("SpecialShortcutCode", {com::Variant(m_appCurrent->ActiveSheet()), com::Variant(false)});
  HookBrowseButtons();
  RefreshBrowseButtons();
}

// The engine was given a workbook that is no longer the active one. A command still running keeps
// its own reference until it ends.
void dsrPriceList::m_appCurrent_WorkbookDeactivate(com::ObjectRef& /*Wb*/) { m_objPriceEx.reset(); }

const com::MemberTable& dsrPriceList::Members() const {
  using T = dsrPriceList;
  using com::Args, com::Variant;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Method("OnConnection", [](T& d, Args a) {
       const Variant& application = com::Arg(a, 0, "Application");
       auto app = application.As<excel::Application>();
       // As gives null for a wrong type as well as for no object. An object of another type is
       // reported here; none at all goes on to OnConnection, which raises its own error.
       if (!app && application.ToObject()) {
         throw com::Error(com::vbErr::TypeMismatch, "dsrPriceList",
                          "OnConnection: Application is a " + std::string(application.ToObject()->TypeName()) +
                              ", not the spreadsheet application");
       }
       // Only the application has an effect; the other three may be omitted, and OnConnection
       // ignores them.
       d.OnConnection(app, com::OptArg(a, 1, int32_t{excel::ext_cm_AfterStartup}).ToLong(),
                      com::OptArg(a, 2, Variant::Nothing()).ToObject(), com::OptArg(a, 3, Variant()));
       return Variant();
     }).Method("OnDisconnection", [](T& d, Args a) {
      d.OnDisconnection(com::OptArg(a, 0, int32_t{0}).ToLong(), com::OptArg(a, 1, Variant()));
      return Variant();
    });
    return t;
  }();
  return table;
}

}  // namespace PriceSheetAddin
