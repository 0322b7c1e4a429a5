#pragma once
// The upload of a price-list sheet: asks which lists to upload, reads and validates every chosen
// sales list and then every chosen purchase list before anything is written, and only then saves
// each list in its own transaction. A list that exists is treated as the person answers in the
// existing price list dialog, whose last answer is remembered as the next default; an unknown
// product is passed on to the owner through ProductMissingWarning.
//
// The first failure ends the upload: every list is cancelled (an open transaction rolled back),
// the failing row is selected on the sheet and the error passes on with this class's context.
// Lists saved before the failing one stay saved.

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/eHandleExistingMethod.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/upload/ReadTransaction.h"
#include "platform/com/Event.h"

namespace common {
class RegSetting;
}
namespace contracts {
class ErpConnection;
}
namespace excel {
class Worksheet;
}

namespace OrvPriceListEx {

class clsOrvPriceList;
class clsOrvPriceListDetail;
class clsPriceListSheet;
class frmPriceListExist;
class frmUploadConfirmation;

class clsOrvPriceUp {
 public:
  static constexpr int32_t kListsPerMode = 30;

  clsOrvPriceUp();
  ~clsOrvPriceUp();
  clsOrvPriceUp(const clsOrvPriceUp&) = delete;
  clsOrvPriceUp& operator=(const clsOrvPriceUp&) = delete;

  const std::shared_ptr<contracts::ErpConnection>& SageConnection() const { return m_oSageConnection; }
  // Keeps the connection and gives it to all 60 list objects.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  // The settings that remember the answer for existing lists; owned by the caller.
  common::RegSetting* RegSetting() const { return m_oRegSetting; }
  void RegSetting(common::RegSetting* setting) { m_oRegSetting = setting; }
  const std::shared_ptr<clsPriceListSheet>& PriceListSheet() const { return m_oPriceListSheet; }
  void PriceListSheet(std::shared_ptr<clsPriceListSheet> sheet) { m_oPriceListSheet = std::move(sheet); }
  // Stored only.
  const std::shared_ptr<excel::Worksheet>& WrkActive() const { return m_xlsWrkActive; }
  void WrkActive(std::shared_ptr<excel::Worksheet> sheet) { m_xlsWrkActive = std::move(sheet); }

  // Runs one upload of the sheet (see the class comment). Returns normally after a Cancel in
  // the confirmation; fails with vbObjectError + 7013 after a Cancel at an existing list.
  void ProcessSheet();

  // Reads and checks the chosen lists as ProcessSheet does, but goes on past failing rows, and
  // runs the save of every list without failures inside a transaction that is rolled back:
  // nothing is written. One line per finding, fields separated by tabs:
  //   row  MODE NUMBER LABEL ROW NUMBER DESCRIPTION   a failing row (ROW within the lists)
  //   list MODE NUMBER LABEL NUMBER DESCRIPTION       a list that failed as a whole
  //   save MODE NUMBER LABEL LINES ROWS KEPT REPLACED DROPPED NEW
  // An empty result after a Cancel in the confirmation: nothing was checked.
  std::vector<std::string> DryRun();

  // The list object at a position of a mode, created when empty.
  clsOrvPriceList& PriceList(eOrvPriceMode mode, int32_t index);

  // Raised for an unknown product: (sProductCode, bContinue), both by reference; the owner's
  // answer in bContinue reaches the detail line.
  com::Event<std::string, bool> ProductMissingWarning;

 private:
  enum class Phase { Confirming, Reading, Saving };

  const std::shared_ptr<clsOrvPriceList>& ListAt(eOrvPriceMode mode, int32_t index);
  void CurrentPriceMode(eOrvPriceMode mode);
  void ReadLists(eOrvPriceMode mode);
  void SaveLists(eOrvPriceMode mode);
  // The positions of the mode whose code range exists and whose box is ticked, in order.
  std::vector<int32_t> ChosenLists(eOrvPriceMode mode);
  void SaveInTurn(eOrvPriceMode mode, const std::vector<int32_t>& chosen);
  // The list's merge (the first half of EndPriceList), its failure kept for the list's turn.
  static std::exception_ptr MergeFailure(clsOrvPriceList& list);
  // Whether the next list can be merged while the other is written: when it merges stored rows,
  // they are read now, before the write begins.
  static bool ReadyToMergeWhileWriting(clsOrvPriceList& next, clsOrvPriceList& written);
  bool Selected(eOrvPriceMode mode, int32_t index) const;
  // The codes of the columns every list of a mode shares (product, customer), gathered by the
  // first of its lists that reads them ahead and taken again by the others: the sheet does not
  // change while its lists are read.
  struct SharedCodes {
    int32_t rows = -1;
    std::optional<std::vector<std::string>> products, customers;
  };
  void LoadForPriceList(int32_t index, SharedCodes& shared);
  // Reads the products, customers and units of the current list's first lRows rows into the
  // connection's look-ups, a few statements each, so that the rows' checks find them there.
  void ReadAhead(int32_t lRows, SharedCodes& shared);
  void LoadRow();
  void DryRunSave(eOrvPriceMode mode, int32_t index);
  // Every stored row of the current list but its header: key -> values, as text.
  std::map<std::string, std::string> StoredRows();
  std::string Finding(const char* kind, int32_t index) const;
  std::string ListLabel() const;
  void BindPriceList(const std::shared_ptr<clsOrvPriceList>& list);
  // Connects the detail line's event (nothing when it is the one bound already); nullptr lets go.
  void BindPriceListDetail(std::shared_ptr<clsOrvPriceListDetail> detail);
  void m_oThisOrvPriceList_PriceListExists(std::string& sPrice_List, eHandleExistingMethod& eHandleExistingMethod);
  void m_oThisPriceListDetail_ProductMissingWarning(std::string& sProductCode, bool& bContinue);
  // The failure path: cancels every list, hides the progress, selects the row (when it is one).
  void CancelAll() noexcept;
  void SelectRow(int32_t lRow) noexcept;

  std::array<std::shared_ptr<clsOrvPriceList>, kListsPerMode> m_aSOPPriceList;
  std::array<std::shared_ptr<clsOrvPriceList>, kListsPerMode> m_aPOPPriceList;
  std::shared_ptr<clsOrvPriceList> m_oThisOrvPriceList;
  com::EventConnection m_oThisOrvPriceListEvents;
  std::shared_ptr<clsOrvPriceListDetail> m_oThisPriceListDetail;
  com::EventConnection m_oThisPriceListDetailEvents;
  int32_t m_lRow = 0;
  eOrvPriceMode m_eCurrentPriceMode = eSOPPriceList;
  Phase m_ePhase = Phase::Confirming;
  bool m_bDryRun = false;
  std::vector<std::string> m_aFindings;
  // Dry run: the lines each list read, and the lists that failed (not saved).
  std::map<std::pair<int32_t, int32_t>, int32_t> m_aLinesRead;
  std::map<std::pair<int32_t, int32_t>, bool> m_aFailed;
  std::shared_ptr<clsPriceListSheet> m_oPriceListSheet;
  common::RegSetting* m_oRegSetting = nullptr;
  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::shared_ptr<excel::Worksheet> m_xlsWrkActive;
  std::unique_ptr<frmUploadConfirmation> m_frmUploadConfirmation;
  std::unique_ptr<frmPriceListExist> m_frmPriceListExist;
  ReadTransaction m_reading;  // open while the lists are read, paused while a question waits
};

}  // namespace OrvPriceListEx
