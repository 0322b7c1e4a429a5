/*
 * Carries out the commands a client calls by member name, as listed in Members. A typical command
 * defines the sheet's ranges, opens the connection, passes it on and then calls the download,
 * upload or browse helper. These helpers are made on first use and work on one shared
 * PriceListSheet. A flag remembers that the ranges are defined until the workbook or the active
 * sheet changes, so repeated commands do not define them again. The inner steps pass errors up,
 * and the commands that run them report the errors to the user.
 */
#include "engine/facade/clsOrvPriceEx.h"

#include <dlfcn.h>

#include <filesystem>

#include "components/common/AboutBox.h"
#include "components/common/Message.h"
#include "components/common/Version.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/download/clsOrvPriceDown.h"
#include "engine/upload/clsOrvPriceUp.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/registry/Store.h"
#include "platform/ui/Service.h"

#ifndef ORVPRICELISTEX_VERSION_MAJOR
// Used when the build sets no version. Only the major number is tested, so a build must define all
// three together.
#define ORVPRICELISTEX_VERSION_MAJOR 0
#define ORVPRICELISTEX_VERSION_MINOR 0
#define ORVPRICELISTEX_VERSION_REVISION 0
#endif

namespace OrvPriceListEx {
namespace {

constexpr const char* kModule = "clsOrvPriceEx";
// The owner name the range administration is given.
constexpr const char* kAdministrationOwner = "OrvPriceEx.clsOrvPriceEx";

// Marks this library's own code: an internal symbol, which no other loaded copy can stand in for.
const char kThisLibrary = 0;

// The file name, without folder and extension, of the library that holds `address`.
std::string LibraryFileName(const void* address, const char* fallback) {
  // dladdr returns 0 when no loaded library holds the address. stem() drops the folder and the
  // last extension only: /x/libA.so gives libA, but libA.so.1 gives libA.so.
  Dl_info info{};
  if (::dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
    return std::filesystem::path(info.dli_fname).stem().string();
  }
  return fallback;
}

// The file name of the library a ProgID is registered to, or the component's usual name.
std::string RegisteredFileName(const char* progId, const char* fallback) {
  if (const auto registration = com::ClassRegistry::Find(progId)) return registration->library.stem().string();
  return fallback;
}

// Whatever component the file name belongs to, the number is the one compiled into this library.
common::Version EngineVersion(std::string fileName) {
  return common::Version(std::move(fileName), ORVPRICELISTEX_VERSION_MAJOR, ORVPRICELISTEX_VERSION_MINOR,
                         ORVPRICELISTEX_VERSION_REVISION);
}

// The installation's connection access key; the empty text when none is configured (the
// connection then refuses to open and says so).
std::string ConnectionAccessKey() {
  return registry::Store::Current()
      .GetText(contracts::kErpInstallationKey, contracts::kErpAccessKeyValue)
      .value_or(std::string());
}

}  // namespace

clsOrvPriceEx::clsOrvPriceEx() {
  m_bShowProgressMessage = true;
  m_bRangesDefined = false;
  // The space before \Settings is part of the key's name: settings stored under this path are
  // found only when it is spelled the same way.
  m_oRegSetting.KeyPath("Software\\Velmor\\" + ProgramName() + " \\Settings");
}

// The upload helper's event handler captures this, so it is disconnected before the helper goes.
// The workbook is shared and can outlive the facade, so its handler must be disconnected too, or a
// later sheet change would call into a destroyed object.
clsOrvPriceEx::~clsOrvPriceEx() {
  m_oOrvPriceUpEvents.Disconnect();
  m_oOrvPriceUp.reset();
  m_objwkbActiveEvents.Disconnect();
  m_rngActiveCell.reset();
}

// The download and browse helpers hold plain pointers to this sheet, so it must stay the same
// object as long as they live; it is made once and not replaced here.
clsPriceListSheet& clsOrvPriceEx::PriceListSheet() {
  if (!m_oPriceListSheet) m_oPriceListSheet = std::make_shared<clsPriceListSheet>();
  return *m_oPriceListSheet;
}

contracts::ErpConnectionProvider& clsOrvPriceEx::Connect() {
  // If creation throws, m_oConnect stays empty and the next call tries again.
  if (!m_oConnect) {
    m_oConnect = com::CreateObjectAs<contracts::ErpConnectionProvider>(contracts::kErpConnectionProviderProgId,
                                                                       "a connection provider");
  }
  return *m_oConnect;
}

void clsOrvPriceEx::ActiveCell(std::shared_ptr<excel::Range> cell) {
  m_rngActiveCell = std::move(cell);
  if (m_oPriceBrowse) m_oPriceBrowse->ActiveCell(m_rngActiveCell);
}

void clsOrvPriceEx::wkbActive(std::shared_ptr<excel::Workbook> workbook) {
  // another workbook has another active sheet: its ranges are not defined yet
  if (workbook != m_objwkbActive) m_bRangesDefined = false;
  // Disconnecting first keeps the previous workbook's sheet changes from clearing the flag for the
  // new one. A null workbook is accepted and leaves nothing bound; ActiveWorksheet then throws.
  m_objwkbActiveEvents.Disconnect();
  m_objwkbActive = std::move(workbook);
  if (m_objwkbActive) {
    m_objwkbActiveEvents =
        m_objwkbActive->SheetActivate.Connect([this](com::ObjectRef& Sh) { m_objwkbActive_SheetActivate(Sh); });
  }
}

// Only marks the ranges as out of date; the next command that calls DefineRanges(false) defines
// them for the new sheet.
void clsOrvPriceEx::m_objwkbActive_SheetActivate(com::ObjectRef& /*Sh*/) { m_bRangesDefined = false; }

bool clsOrvPriceEx::ShowProgressMessage() const { return common::g_oMessage().ShowProgressMessage(); }

void clsOrvPriceEx::ShowProgressMessage(bool value) {
  common::g_oMessage().ShowProgressMessage(value);
  m_bShowProgressMessage = value;
}

std::string clsOrvPriceEx::VersionDescription() const {
  return EngineVersion(LibraryFileName(&kThisLibrary, "OrvPriceListEx")).VersionText();
}

// One line per component, parted by CR LF with none at the end. The first and last names come from
// the library that holds a known address, the two between from the registered paths.
std::string clsOrvPriceEx::FullVersionDescription() const {
  // The companions: the ERP data component, the range component and the common components.
  const std::string lines[] = {
      VersionDescription(),
      EngineVersion(RegisteredFileName(contracts::kErpConnectionProviderProgId, "OrvData")).VersionText(),
      EngineVersion(RegisteredFileName(contracts::kRangeListProgId, "RangeKit")).VersionText(),
      EngineVersion(LibraryFileName(reinterpret_cast<const void*>(&common::g_oMessage), "pricesheet_common"))
          .VersionText(),
  };
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

std::shared_ptr<excel::Worksheet> clsOrvPriceEx::ActiveWorksheet() const {
  if (!m_objwkbActive) throw com::Error(com::vbErr::ObjectNotSet, kModule, "No workbook is bound");
  auto sheet = m_objwkbActive->ActiveSheet();
  if (!sheet) throw com::Error(com::vbErr::TypeMismatch, kModule, "The active sheet is not a worksheet");
  return sheet;
}

// Makes the range catalogue fit the active sheet. Without bForce the call returns at once while
// the flag holds; AddRanges forces it after it has set the stock value decimals.
void clsOrvPriceEx::DefineRanges(bool bForce) {
  ErrorTrap trap("DefineRanges", kModule);
  try {
    trap.Line(1);
    if (!bForce && m_bRangesDefined) return;
    // a redefinition that fails part way leaves an incomplete catalogue: not defined
    m_bRangesDefined = false;
    clsPriceListSheet& sheet = PriceListSheet();
    trap.Line(2);
    sheet.WrkActive(ActiveWorksheet());
    trap.Line(3);
    sheet.DefineRanges();
    sheet.IrList()->ApplyDefinitions();
    trap.Line(4);
    m_bRangesDefined = true;
  } catch (...) {
    com::ErrObject& err = trap.Catch();
    // Step 2 is the fetch of the active worksheet, so the step numbers matter here: if they are
    // renumbered, this test must follow. The error keeps its number and gets a message the user
    // can act on.
    if (trap.LineNumber() == 2) err.Description("You need to have a spreadsheet open");
    trap.ReraiseCurrent(trap.Context());
  }
}

void clsOrvPriceEx::OpenConnection() {
  ErrorTrap trap("OpenConnection", kModule);
  try {
    trap.Line(1);
    Connect().Connection()->AccessKey(ConnectionAccessKey());
    trap.Line(2);
    Connect().Connect();
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceEx::AddRanges(std::shared_ptr<excel::Application> appCurrent) {
  ErrorTrap trap("AddRanges", kModule);
  try {
    trap.Line(1);
    OpenConnection();
    trap.Line(2);
    // Comes after OpenConnection, since the decimals are read from the connection's settings, and
    // before the ranges are defined again.
    PriceListSheet().StockValueDecPlaces(Connect().Connection()->Settings()->StockValueDecimals());
    trap.Line(3);
    DefineRanges(true);
    trap.Line(4);
    const auto& list = PriceListSheet().IrList();
    list->ListSetting4(true);
    trap.Line(5);
    // shared_from_this works only while a shared_ptr owns the facade, as it does when the exported
    // factory made it; otherwise it throws.
    list->Owner(shared_from_this());
    trap.Line(6);
    list->Administer(std::move(appCurrent), kAdministrationOwner, true);
  } catch (...) {
    trap.Report(trap.Context());
  }
}

// The argument is ignored: the check runs on the facade's own range list. There is no trap here,
// so errors reach the caller.
void clsOrvPriceEx::ValidateRanges(const com::Variant& /*IrList*/) {
  DefineRanges(false);
  ValidateSelectedRanges();
}

std::string clsOrvPriceEx::UnusableRanges() {
  DefineRanges(false);
  // DefineRanges may have returned at once, so the definitions are applied here in either case.
  PriceListSheet().IrList()->ApplyDefinitions();
  std::string lines;
  for (const auto& line : PriceListSheet().UnusableRanges()) lines += (lines.empty() ? "" : "\n") + line;
  return lines;
}

void clsOrvPriceEx::ValidateSelectedRanges() {
  ErrorTrap trap("ValidateSelectedRanges", kModule);
  try {
    trap.Line(1);
    PriceListSheet().IrList()->ApplyDefinitions();
    trap.Line(2);
    PriceListSheet().ValidateRanges();
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void clsOrvPriceEx::ClearAllRanges() {
  ErrorTrap trap("ClearAllRanges", kModule);
  try {
    trap.Line(1);
    if (ui::MsgBox("Confirm cleardown of data on sheet?", ui::vbOKCancel + ui::vbQuestion, kAppTitle) != ui::vbOK) {
      return;
    }
    trap.Line(2);
    DefineRanges(false);
    trap.Line(3);
    const auto& list = PriceListSheet().IrList();
    list->PrepareClear(true);
    trap.Line(4);
    list->ClearData(false, 0, 0);
  } catch (...) {
    trap.Report(trap.Context());
  }
}

clsOrvPriceDown& clsOrvPriceEx::OrvPriceDown() {
  if (!m_oOrvPriceDown) {
    m_oOrvPriceDown = std::make_unique<clsOrvPriceDown>();
    m_oOrvPriceDown->PriceListSheet(&PriceListSheet());
  }
  return *m_oOrvPriceDown;
}

void clsOrvPriceEx::DownloadPriceLists() {
  ErrorTrap trap("DownloadPriceLists", kModule);
  try {
    trap.Line(1);
    // The ranges come first, so a missing workbook is reported before a connection is opened.
    DefineRanges(false);
    trap.Line(2);
    OpenConnection();
    trap.Line(3);
    SetConnections();
    trap.Line(4);
    OrvPriceDown().DownloadPriceLists();
  } catch (...) {
    trap.Report(trap.Context());
  }
}

// ---- Upload ----

namespace {
// The error with which the upload ends after a Cancel at an existing price list.
constexpr int32_t kPriceListExists = com::vbObjectError + 7013;
}  // namespace

clsOrvPriceUp& clsOrvPriceEx::OrvPriceUp() {
  if (!m_oOrvPriceUp) {
    m_oOrvPriceUp = std::make_unique<clsOrvPriceUp>();
    // Called for its side effect: it creates the sheet, so that the shared_ptr passed next is not
    // null.
    PriceListSheet();
    m_oOrvPriceUp->PriceListSheet(m_oPriceListSheet);
    m_oOrvPriceUp->RegSetting(&m_oRegSetting);
    // Connected once, when the helper is made, so one warning leads to one prompt. The answer goes
    // back to the upload through the bContinue reference.
    m_oOrvPriceUpEvents =
        m_oOrvPriceUp->ProductMissingWarning.Connect([this](std::string& sProductCode, bool& bContinue) {
          m_oOrvPriceUp_ProductMissingWarning(sProductCode, bContinue);
        });
  }
  return *m_oOrvPriceUp;
}

void clsOrvPriceEx::PriceMode(eOrvPriceMode mode) {
  m_ePriceMode = mode;
  PriceListSheet().PriceMode(mode);
}

// The provider's connection to the worker processes.
void clsOrvPriceEx::SetConnections() {
  // Both helpers are given the connection, and made if need be, whichever command runs; repeating
  // it before each command keeps them on the provider's present connection.
  OrvPriceDown().SageConnection(Connect().Connection());
  OrvPriceUp().SageConnection(Connect().Connection());
}

void clsOrvPriceEx::UploadSOPPriceLists() {
  // Must come before the upload: the sheet object is shared and keeps the mode it was last given,
  // which may be the other one.
  PriceMode(eSOPPriceList);
  UploadPriceLists();
}

void clsOrvPriceEx::UploadPOPPriceLists() {
  PriceMode(ePOPPriceList);
  UploadPriceLists();
}

void clsOrvPriceEx::UploadPriceLists() {
  ErrorTrap trap("UploadPriceLists", kModule);
  try {
    trap.Line(1);
    // Limits an Accept All answer to the upload it was given in.
    m_bAcceptAll = false;
    trap.Line(2);
    DefineRanges(false);
    trap.Line(3);
    OpenConnection();
    trap.Line(4);
    SetConnections();
    trap.Line(5);
    OrvPriceUp().ProcessSheet();
  } catch (...) {
    const com::ErrObject& err = trap.Catch();
    // The user chose Cancel at an existing list, which is no failure: the command ends without a
    // report.
    if (err.Number() == kPriceListExists) return;
    trap.ReportCurrent(trap.Context());
  }
}

// Runs the upload's checks for the sales lists only and returns the findings, each ended by a line
// break. An error is handled as in UploadPriceLists, and when it comes from the check itself or a
// step before it, the text is empty.
std::string clsOrvPriceEx::DryRunUpload() {
  ErrorTrap trap("DryRunUpload", kModule);
  std::string findings;
  try {
    trap.Line(1);
    m_bAcceptAll = false;
    PriceMode(eSOPPriceList);
    trap.Line(2);
    DefineRanges(false);
    trap.Line(3);
    OpenConnection();
    trap.Line(4);
    SetConnections();
    trap.Line(5);
    for (const std::string& line : OrvPriceUp().DryRun()) findings += line + "\n";
  } catch (...) {
    const com::ErrObject& err = trap.Catch();
    if (err.Number() != kPriceListExists) trap.ReportCurrent(trap.Context());
  }
  return findings;
}

void clsOrvPriceEx::m_oOrvPriceUp_ProductMissingWarning(std::string& sProductCode, bool& bContinue) {
  // After Accept All the rest of the run goes on without a prompt.
  if (m_bAcceptAll) {
    bContinue = true;
    return;
  }
  common::Message prompt;
  prompt.ButtonCount(3);
  prompt.ButtonCaption(1, "Accept");
  prompt.ButtonCaption(2, "Accept All");
  prompt.Show("Product/Service Code: " + sProductCode + " not found", true);
  switch (prompt.Answer()) {
    case 1: bContinue = true; break;
    case 2:
      bContinue = true;
      m_bAcceptAll = true;
      break;
    // Any answer other than the two accepting buttons tells the upload not to go on.
    default: bContinue = false;
  }
}

bool clsOrvPriceEx::ChangeOrvConnection() {
  ErrorTrap trap("ChangeOrvConnection", kModule);
  try {
    trap.Line(1);
    return Connect().ChangeConnection();
  } catch (...) {
    trap.Report(trap.ContextWithLine());
  }
  // Also the answer after a reported failure, so false alone does not tell an unchanged connection
  // from an error.
  return false;
}

void clsOrvPriceEx::About() {
  ErrorTrap trap("About", kModule);
  try {
    trap.Line(1);
    common::AboutBox box;
    trap.Line(2);
    box.FullVersionDescription(FullVersionDescription());
    trap.Line(3);
    box.ProgramName(ProgramName());
    trap.Line(4);
    box.Comments("");
    trap.Line(5);
    box.Show();
  } catch (...) {
    trap.Report(trap.Context());
  }
}

// The table is built on the first call and shared by all facades, which works because the handlers
// take the facade as a parameter and hold no object themselves. Clients bind to these names at run
// time, so renaming one breaks them without a compile error.
const com::MemberTable& clsOrvPriceEx::Members() const {
  using com::Args, com::Variant, com::ValueArg;
  static const auto table = [] {
    com::DispatchTable<clsOrvPriceEx> t;
    // Set takes an object and Let a plain value, as in COM property calls. Members without a
    // result return an empty Variant.
    t.Method("ChangeOrvConnection", [](clsOrvPriceEx& f, Args) { return Variant(f.ChangeOrvConnection()); })
        .Get("ActiveCell", [](clsOrvPriceEx& f, Args) { return Variant(f.ActiveCell()); })
        .Set("ActiveCell", [](clsOrvPriceEx& f, Args a) { f.ActiveCell(ValueArg(a).As<excel::Range>()); })
        .Get("wkbActive", [](clsOrvPriceEx& f, Args) { return Variant(f.wkbActive()); })
        .Set("wkbActive", [](clsOrvPriceEx& f, Args a) { f.wkbActive(ValueArg(a).As<excel::Workbook>()); })
        .Get("ShowProgressMessage", [](clsOrvPriceEx& f, Args) { return Variant(f.ShowProgressMessage()); })
        .Let("ShowProgressMessage", [](clsOrvPriceEx& f, Args a) { f.ShowProgressMessage(ValueArg(a).ToBool()); })
        .Get("ProgramName", [](clsOrvPriceEx& f, Args) { return Variant(f.ProgramName()); })
        .Method("About",
                [](clsOrvPriceEx& f, Args) {
                  f.About();
                  return Variant();
                })
        .Get("FullVersionDescription", [](clsOrvPriceEx& f, Args) { return Variant(f.FullVersionDescription()); })
        .Get("VersionDescription", [](clsOrvPriceEx& f, Args) { return Variant(f.VersionDescription()); })
        .Method("AddRanges",
                [](clsOrvPriceEx& f, Args a) {
                  f.AddRanges(com::Arg(a, 0, "appCurrent").As<excel::Application>());
                  return Variant();
                })
        .Method("ValidateRanges",
                [](clsOrvPriceEx& f, Args a) {
                  f.ValidateRanges(com::OptArg(a, 0, Variant()));
                  return Variant();
                })
        .Method("ClearAllRanges",
                [](clsOrvPriceEx& f, Args) {
                  f.ClearAllRanges();
                  return Variant();
                })
        .Method("UnusableRanges", [](clsOrvPriceEx& f, Args) { return Variant(f.UnusableRanges()); })
        .Method("DownloadPriceLists",
                [](clsOrvPriceEx& f, Args) {
                  f.DownloadPriceLists();
                  return Variant();
                })
        .Method("UploadSOPPriceLists",
                [](clsOrvPriceEx& f, Args) {
                  f.UploadSOPPriceLists();
                  return Variant();
                })
        .Method("UploadPOPPriceLists", [](clsOrvPriceEx& f, Args) {
          f.UploadPOPPriceLists();
          return Variant();
        });
    AddBrowseMembers(t);
    // the upload checked without writing, for clients that have no button for it
    t.Method("DryRunUpload", [](clsOrvPriceEx& f, Args) { return Variant(f.DryRunUpload()); });
    return t;
  }();
  return table;
}

// ---- Cell browse ----

clsOrvPriceBrowse& clsOrvPriceEx::PriceBrowse() {
  // The sheet and connection are handed over once, here; later changes of the active cell reach
  // the helper through ActiveCell. The connection may not be open yet, as BrowseServicesAvailable
  // and ViewStockAvailable come here without OpenConnection.
  if (!m_oPriceBrowse) {
    m_oPriceBrowse = std::make_unique<clsOrvPriceBrowse>();
    m_oPriceBrowse->PriceListSheet(&PriceListSheet());
    m_oPriceBrowse->SageConnection(Connect().Connection());
    m_oPriceBrowse->ActiveCell(m_rngActiveCell);
  }
  return *m_oPriceBrowse;
}

bool clsOrvPriceEx::BrowseServicesAvailable() { return PriceBrowse().BrowseServicesAvailable(); }

bool clsOrvPriceEx::ViewStockAvailable() { return PriceBrowse().ViewStockAvailable(); }

// Common frame of the four browse commands: the name goes into the error context, the member
// pointer says which helper method runs once ranges and connection are ready. Errors are reported
// here and do not reach the caller.
void clsOrvPriceEx::RunBrowse(const char* command, void (clsOrvPriceBrowse::*member)()) {
  ErrorTrap trap(command, kModule);
  try {
    trap.Line(1);
    DefineRanges(false);
    trap.Line(2);
    OpenConnection();
    trap.Line(3);
    (PriceBrowse().*member)();
  } catch (...) {
    trap.Report(trap.Context());
  }
}

void clsOrvPriceEx::BrowseStock() { RunBrowse("BrowseStock", &clsOrvPriceBrowse::BrowseStock); }
void clsOrvPriceEx::BrowseService() { RunBrowse("BrowseService", &clsOrvPriceBrowse::BrowseService); }
void clsOrvPriceEx::BrowsePOService() { RunBrowse("BrowsePOService", &clsOrvPriceBrowse::BrowsePOService); }
void clsOrvPriceEx::BrowseRanges() { RunBrowse("BrowseRanges", &clsOrvPriceBrowse::BrowseRanges); }

// Unlike the browse commands it does not open the connection. A failure is reported and answered
// with false.
bool clsOrvPriceEx::BrowseAvailable() {
  ErrorTrap trap("BrowseAvailable", kModule);
  try {
    trap.Line(1);
    DefineRanges(false);
    trap.Line(2);
    return PriceBrowse().BrowseAvailable();
  } catch (...) {
    trap.Report(trap.Context());
  }
  return false;
}

namespace {

constexpr const char* kBrowseHookProgId = "PriceSheetAddin.clsAddBrowse";

// The browse-hook object of the add-in library, created by ProgID and called by member name,
// on the workbook that holds the sheet.
com::ObjectRef NewBrowseHook(const std::shared_ptr<excel::Worksheet>& xlsCurrent) {
  if (!xlsCurrent)
    throw com::Error(com::vbErr::ObjectNotSet, kModule, "Object variable or With block variable not set");
  com::ObjectRef hook = com::CreateObject(kBrowseHookProgId);
  // The workbook must be set before the hook's methods are called, since they are passed no
  // arguments.
  hook->Set("WorkBook", com::Variant(xlsCurrent->Parent()));
  return hook;
}

}  // namespace

void clsOrvPriceEx::SpecialBrowseCode(const std::shared_ptr<excel::Worksheet>& xlsCurrent, bool bDelete) {
  {
    // The inner block releases this reference to the hook before SpecialShortcutCode makes its own
    // for the same workbook.
    com::ObjectRef hook = NewBrowseHook(xlsCurrent);
    hook->Let("sComponent", com::Variant(BrowseComponentName()));
    hook->Let("bNewMethod", com::Variant(true));
    hook->Call(bDelete ? "DeleteBrowseFromWorkbook" : "AddBrowseToWorkbook");
  }
  SpecialShortcutCode(xlsCurrent, bDelete);
}

void clsOrvPriceEx::SpecialShortcutCode(const std::shared_ptr<excel::Worksheet>& xlsCurrent, bool bDelete) {
  com::ObjectRef hook = NewBrowseHook(xlsCurrent);
  const std::pair<const char*, const char*> entries[] = {{"Service", "Browse OP Services"},
                                                         {"POService", "Browse PO Services"}};
  for (const auto& [suffix, caption] : entries) {
    // One hook serves both entries, so these properties are written again on each pass; otherwise
    // the second entry would carry the first one's values.
    hook->Let("sComponent", com::Variant(BrowseComponentName() + suffix));
    hook->Let("sCaption", com::Variant(caption));
    hook->Let("sCommand", com::Variant(""));
    hook->Call(bDelete ? "DeleteBrowseShortcut" : "AddBrowseShortcut");
  }
}

void clsOrvPriceEx::AddBrowseMembers(com::DispatchTable<clsOrvPriceEx>& t) {
  using com::Args, com::Variant;
  const auto none = [](void (clsOrvPriceEx::*member)()) {
    // The lambda outlives this call, so it holds the member pointer by value; a reference would
    // dangle once the adapter returns.
    return [member](clsOrvPriceEx& f, Args) {
      (f.*member)();
      return Variant();
    };
  };
  const auto hookCall = [](void (clsOrvPriceEx::*member)(const std::shared_ptr<excel::Worksheet>&, bool)) {
    return [member](clsOrvPriceEx& f, Args a) {
      (f.*member)(com::Arg(a, 0, "xlsCurrent").As<excel::Worksheet>(), com::Arg(a, 1, "bDelete").ToBool());
      return Variant();
    };
  };
  t.Get("BrowseServicesAvailable", [](clsOrvPriceEx& f, Args) { return Variant(f.BrowseServicesAvailable()); })
      .Get("ViewStockAvailable", [](clsOrvPriceEx& f, Args) { return Variant(f.ViewStockAvailable()); })
      .Method("SpecialBrowseCode", hookCall(&clsOrvPriceEx::SpecialBrowseCode))
      .Method("SpecialShortcutCode", hookCall(&clsOrvPriceEx::SpecialShortcutCode))
      .Method("BrowseComponentName", [](clsOrvPriceEx& f, Args) { return Variant(f.BrowseComponentName()); })
      .Method("AddBrowseWorkbookOpen", [](clsOrvPriceEx& f, Args) { return Variant(f.AddBrowseWorkbookOpen()); })
      .Method("BrowseStock", none(&clsOrvPriceEx::BrowseStock))
      .Method("BrowseService", none(&clsOrvPriceEx::BrowseService))
      .Method("BrowseAvailable", [](clsOrvPriceEx& f, Args) { return Variant(f.BrowseAvailable()); })
      .Method("BrowseRanges", none(&clsOrvPriceEx::BrowseRanges))
      .Method("ViewStock",
              [](clsOrvPriceEx& f, Args) {
                f.ViewStock(nullptr);  // whatever it is given
                return Variant();
              })
      .Method("BrowsePOService", none(&clsOrvPriceEx::BrowsePOService));
}

}  // namespace OrvPriceListEx
