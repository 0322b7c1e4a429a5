#pragma once
// The engine's one creatable class, "OrvPriceListEx.clsOrvPriceEx": clients bind the active
// workbook and cell and call its commands by member name. Each command makes sure the active
// sheet's ranges are defined, opens the ERP connection when it needs it, hands the work to the
// sheet layout and reports its own failures, returning normally to the client.

#include <memory>
#include <string>

#include "components/common/RegSetting.h"
#include "engine/contracts/ErpConnectionProvider.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/lookup/clsOrvPriceBrowse.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

namespace excel {
class Application;
class Range;
class Workbook;
class Worksheet;
}  // namespace excel

namespace OrvPriceListEx {

class clsOrvPriceDown;

inline constexpr const char* kFacadeProgId = "OrvPriceListEx.clsOrvPriceEx";

class clsOrvPriceUp;

class clsOrvPriceEx : public com::Dispatch {
 public:
  clsOrvPriceEx();
  ~clsOrvPriceEx() override;
  std::string_view TypeName() const override { return "clsOrvPriceEx"; }

  // The provider's change-connection answer; false after a reported failure.
  bool ChangeOrvConnection();
  const std::shared_ptr<excel::Range>& ActiveCell() const { return m_rngActiveCell; }
  void ActiveCell(std::shared_ptr<excel::Range> cell);
  const std::shared_ptr<excel::Workbook>& wkbActive() const { return m_objwkbActive; }
  // Binds the workbook and listens to its sheet changes.
  void wkbActive(std::shared_ptr<excel::Workbook> workbook);
  bool ShowProgressMessage() const;
  void ShowProgressMessage(bool value);
  // Always "PriceListEx".
  std::string ProgramName() const { return "PriceListEx"; }
  void About();
  std::string FullVersionDescription() const;
  // The engine's file name, ": " and its version (OrvPriceListEx: 1.0.7).
  std::string VersionDescription() const;
  void AddRanges(std::shared_ptr<excel::Application> appCurrent);
  // Fails, with the trail, when the active sheet's ranges do not form complete price lists.
  // The range list argument is not used.
  void ValidateRanges(const com::Variant& IrList);
  // One line "name: why" for each price-list range the sheet names but cannot use, which the
  // validation counts as not placed; empty when there is none.
  std::string UnusableRanges();
  void ClearAllRanges();
  // Fills the active sheet with the price lists the person chooses; reports its own failures.
  void DownloadPriceLists();

  // ---- Cell browse ----
  bool BrowseServicesAvailable();
  bool ViewStockAvailable();
  // Marks (bDelete False) or unmarks the worksheet's workbook for browsing, then adds or
  // removes the two service entries of the cell menu (SpecialShortcutCode). Errors of the
  // browse-hook object reach the caller.
  void SpecialBrowseCode(const std::shared_ptr<excel::Worksheet>& xlsCurrent, bool bDelete);
  void SpecialShortcutCode(const std::shared_ptr<excel::Worksheet>& xlsCurrent, bool bDelete);
  // Always "PriceListBrowse".
  std::string BrowseComponentName() const { return "PriceListBrowse"; }
  // Always False: the mark is the workbook property, not an injected Workbook_Open.
  bool AddBrowseWorkbookOpen() const { return false; }
  // Browse commands: each reports its own failures and returns normally.
  void BrowseStock();
  void BrowseService();
  void BrowsePOService();
  void BrowseRanges();
  // Whether a browse applies to the active cell; False (reported) on a failure.
  bool BrowseAvailable();
  // No effect.
  void ViewStock(const std::shared_ptr<excel::Range>& /*Active_Cell*/) {}
  // Uploads the sales (resp. purchase) price lists of the active sheet; failures are reported,
  // a Cancel at an existing list ends it silently.
  void UploadSOPPriceLists();
  void UploadPOPPriceLists();
  // The upload checked without writing anything (clsOrvPriceUp::DryRun): its findings, one a
  // line; failures outside the rows are reported as the upload reports them.
  std::string DryRunUpload();

  // The registry-settings component, keyed to the engine's settings key.
  const common::RegSetting& RegSetting() const { return m_oRegSetting; }
  bool RangesDefined() const { return m_bRangesDefined; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  clsPriceListSheet& PriceListSheet();
  contracts::ErpConnectionProvider& Connect();
  std::shared_ptr<excel::Worksheet> ActiveWorksheet() const;
  void OpenConnection();
  void DefineRanges(bool bForce);
  void ValidateSelectedRanges();
  void m_objwkbActive_SheetActivate(com::ObjectRef& Sh);
  clsOrvPriceBrowse& PriceBrowse();
  void RunBrowse(const char* command, void (clsOrvPriceBrowse::*member)());
  static void AddBrowseMembers(com::DispatchTable<clsOrvPriceEx>& table);
  // The download process, created with the sheet layout it writes to.
  clsOrvPriceDown& OrvPriceDown();
  void PriceMode(eOrvPriceMode mode);
  clsOrvPriceUp& OrvPriceUp();
  void SetConnections();
  void UploadPriceLists();
  void m_oOrvPriceUp_ProductMissingWarning(std::string& sProductCode, bool& bContinue);

  bool m_bShowProgressMessage = true;
  bool m_bRangesDefined = false;
  std::shared_ptr<clsPriceListSheet> m_oPriceListSheet;
  std::unique_ptr<clsOrvPriceDown> m_oOrvPriceDown;
  common::RegSetting m_oRegSetting;
  std::shared_ptr<excel::Range> m_rngActiveCell;
  std::shared_ptr<contracts::ErpConnectionProvider> m_oConnect;
  std::shared_ptr<excel::Workbook> m_objwkbActive;
  com::EventConnection m_objwkbActiveEvents;
  std::unique_ptr<clsOrvPriceBrowse> m_oPriceBrowse;
  eOrvPriceMode m_ePriceMode = eSOPPriceList;
  // "Accept All" at a missing product: no further prompts until the next upload.
  bool m_bAcceptAll = false;
  std::unique_ptr<clsOrvPriceUp> m_oOrvPriceUp;
  com::EventConnection m_oOrvPriceUpEvents;
};

}  // namespace OrvPriceListEx
