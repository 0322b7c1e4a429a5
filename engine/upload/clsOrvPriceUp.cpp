#include "engine/upload/clsOrvPriceUp.h"

#include <charconv>
#include <exception>
#include <string_view>

#include "components/common/Message.h"
#include "components/common/RegSetting.h"
#include "engine/contracts/CustomerReader.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpTableNames.h"
#include "engine/contracts/LookupCache.h"
#include "engine/contracts/UnitChecker.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/modErrorHandling.h"
#include "engine/lookup/clsStockD.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "engine/upload/BackgroundMerge.h"
#include "engine/upload/ReadTransaction.h"
#include "engine/upload/frmPriceListExist.h"
#include "engine/upload/frmUploadConfirmation.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/Range.h"

namespace OrvPriceListEx {
namespace {

constexpr const char* kModule = "clsOrvPriceUp";
constexpr const char* kHandleExistsSection = "Handle Exists";
constexpr const char* kHandleExistsValue = "-NEVER-";

const char* ModeName(eOrvPriceMode mode) { return mode == eSOPPriceList ? "SOP" : "POP"; }
// The offset of the error with which a Cancel at an existing list ends the upload.
constexpr int32_t kPriceListExists = 7013;

// A text that differs from one showing to the next only in the number at its end: the prefix
// stays in the buffer with room after it for any number, and each showing writes the number
// there and is a view of the two, so that a row's progress text costs no copy of the prefix.
class NumberedText {
 public:
  explicit NumberedText(std::string_view prefix) { Prefix(prefix); }
  void Prefix(std::string_view prefix) {
    m_text.assign(prefix);
    m_nPrefix = prefix.size();
    m_text.append(kRoom, ' ');
  }
  std::string_view With(int32_t number) {
    char* const start = m_text.data();
    const char* const end = std::to_chars(start + m_nPrefix, start + m_text.size(), number).ptr;
    return {start, static_cast<size_t>(end - start)};
  }

 private:
  static constexpr size_t kRoom = 11;  // "-2147483648"
  std::string m_text;
  size_t m_nPrefix = 0;
};

}  // namespace

clsOrvPriceUp::clsOrvPriceUp() {
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    ListAt(eSOPPriceList, i);
    ListAt(ePOPPriceList, i);
  }
}

clsOrvPriceUp::~clsOrvPriceUp() {
  m_oThisPriceListDetailEvents.Disconnect();
  m_oThisOrvPriceListEvents.Disconnect();
  m_oRegSetting = nullptr;
}

const std::shared_ptr<clsOrvPriceList>& clsOrvPriceUp::ListAt(eOrvPriceMode mode, int32_t index) {
  if (index < 0 || index >= kListsPerMode) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, kModule, "Subscript out of range");
  }
  auto& slot = (mode == eSOPPriceList ? m_aSOPPriceList : m_aPOPPriceList)[static_cast<size_t>(index)];
  if (!slot) {
    slot = std::make_shared<clsOrvPriceList>();
    slot->PriceMode(mode);
    if (m_oSageConnection) slot->SageConnection(m_oSageConnection);
  }
  return slot;
}

clsOrvPriceList& clsOrvPriceUp::PriceList(eOrvPriceMode mode, int32_t index) { return *ListAt(mode, index); }

void clsOrvPriceUp::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oSageConnection = std::move(connection);
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    ListAt(eSOPPriceList, i)->SageConnection(m_oSageConnection);
    ListAt(ePOPPriceList, i)->SageConnection(m_oSageConnection);
  }
}

void clsOrvPriceUp::CurrentPriceMode(eOrvPriceMode mode) {
  m_eCurrentPriceMode = mode;
  m_oPriceListSheet->PriceMode(mode);
}

void clsOrvPriceUp::BindPriceList(const std::shared_ptr<clsOrvPriceList>& list) {
  m_oThisOrvPriceListEvents.Disconnect();
  m_oThisOrvPriceList = list;
  if (m_oThisOrvPriceList) {
    m_oThisOrvPriceListEvents =
        m_oThisOrvPriceList->PriceListExists.Connect([this](std::string& sPrice_List, eHandleExistingMethod& method) {
          m_oThisOrvPriceList_PriceListExists(sPrice_List, method);
        });
  }
}

bool clsOrvPriceUp::Selected(eOrvPriceMode mode, int32_t index) const {
  return mode == eSOPPriceList ? m_frmUploadConfirmation->SOPSelectedPriceLists(index)
                               : m_frmUploadConfirmation->POPSelectedPriceLists(index);
}

void clsOrvPriceUp::ProcessSheet() {
  ErrorTrap trap("ProcessSheet", kModule);
  m_ePhase = Phase::Confirming;
  m_lRow = 0;
  try {
    trap.Line(1);
    m_oPriceListSheet->OrvPriceList(ListAt(eSOPPriceList, 0));
    trap.Line(2);
    if (!m_frmUploadConfirmation) m_frmUploadConfirmation = std::make_unique<frmUploadConfirmation>();
    m_frmUploadConfirmation->PriceListSheet(m_oPriceListSheet);
    m_frmUploadConfirmation->Show(forms::vbModal);
    if (!m_frmUploadConfirmation->OKSelected()) return;
    trap.Line(3);
    m_ePhase = Phase::Reading;
    m_reading.Begin(m_oSageConnection);
    ReadLists(eSOPPriceList);
    trap.Line(4);
    ReadLists(ePOPPriceList);
    m_reading.End();
    // Every list is read and checked: saving looks no code up, so the look-ups kept for the
    // rows (every distinct product, customer and unit of the sheet) can go before the saves.
    if (contracts::LookupCache* lookups = m_oSageConnection ? m_oSageConnection->Lookups() : nullptr) lookups->Clear();
    trap.Line(5);
    m_ePhase = Phase::Saving;
    SaveLists(eSOPPriceList);
    trap.Line(6);
    SaveLists(ePOPPriceList);
    trap.Line(7);
    m_ePhase = Phase::Confirming;
    common::g_oMessage().Hide();
    if (!m_bDryRun) common::g_oMessage().Show("Sheet saved", true);
  } catch (...) {
    trap.Catch();
    m_reading.End();
    // Nothing is read or written before the confirmation: a dialog that could not be shown or
    // answered passes on as it is, reported by the caller.
    if (m_ePhase == Phase::Confirming) throw;
    int32_t lRow = 0;
    if (m_ePhase == Phase::Reading) {
      lRow = m_lRow;
    } else if (m_ePhase == Phase::Saving && m_oThisOrvPriceList) {
      try {
        lRow = m_oThisOrvPriceList->InvalidRow();
      } catch (...) {
        lRow = 0;
      }
    }
    SaveErrorState(trap.LineNumber());
    m_ePhase = Phase::Confirming;
    CancelAll();
    SelectRow(lRow);
    RestoreErrorState();
    trap.ReraiseCurrent(trap.ContextWithLine());
  }
}

void clsOrvPriceUp::ReadLists(eOrvPriceMode mode) {
  common::g_oMessage().Show(std::string("Loading ") + ModeName(mode), false);
  m_oPriceListSheet->PriceMode(mode);
  SharedCodes shared;
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    CurrentPriceMode(mode);
    m_oPriceListSheet->PriceIndex(static_cast<int16_t>(i));
    if (m_oPriceListSheet->PriceListCodeRangeExists() && Selected(mode, i)) {
      BindPriceList(ListAt(mode, i));
      if (!m_bDryRun) {
        LoadForPriceList(i, shared);
        continue;
      }
      try {
        LoadForPriceList(i, shared);
      } catch (const com::Error& e) {
        // a Cancel at an existing list ends the dry run as it ends the upload
        if (e.Number() == com::vbObjectError + kPriceListExists) throw;
        m_aFindings.push_back(Finding("list", i) + "\t" + std::to_string(e.Number()) + "\t" + e.Description());
        m_aFailed[{mode, i}] = true;
      }
    }
  }
}

void clsOrvPriceUp::SaveLists(eOrvPriceMode mode) {
  common::g_oMessage().Show(std::string("Saving ") + ModeName(mode), false);
  m_oPriceListSheet->PriceMode(mode);
  // the list labels of the progress texts follow the mode being saved
  m_eCurrentPriceMode = mode;
  if (m_bDryRun) {
    for (const int32_t i : ChosenLists(mode)) {
      BindPriceList(ListAt(mode, i));
      m_oPriceListSheet->PriceIndex(static_cast<int16_t>(i));
      DryRunSave(mode, i);
    }
  } else {
    SaveInTurn(mode, ChosenLists(mode));
  }
  // as the walk over every position has always left them
  BindPriceList(ListAt(mode, kListsPerMode - 1));
  m_oPriceListSheet->PriceIndex(static_cast<int16_t>(kListsPerMode - 1));
}

std::vector<int32_t> clsOrvPriceUp::ChosenLists(eOrvPriceMode mode) {
  std::vector<int32_t> chosen;
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    m_oPriceListSheet->PriceIndex(static_cast<int16_t>(i));
    if (m_oPriceListSheet->PriceListCodeRangeExists() && Selected(mode, i)) chosen.push_back(i);
  }
  return chosen;
}

void clsOrvPriceUp::SaveInTurn(eOrvPriceMode mode, const std::vector<int32_t>& chosen) {
  // Each list is merged with its stored rows and then written in its own transaction, one list
  // after the other. While one list is written, the next is merged on a thread of its own, its
  // stored rows read beforehand: the database stays with this thread. What anyone sees is what
  // saving one list after the other shows: a list's line "Saving ..." and its failure come only
  // once the list before is written.
  if (chosen.empty()) return;
  const auto at = [&](size_t n) { return n < chosen.size() ? ListAt(mode, chosen[n]) : nullptr; };
  BackgroundMerge merge;
  // The first list is merged while the second one's stored rows are read.
  const std::shared_ptr<clsOrvPriceList> first = at(0);
  first->OrvPriceListDetail()->ReadStoredRowsAhead();
  merge.Start([first] { first->MergeForSave(); });
  bool nextAhead = at(1) && ReadyToMergeWhileWriting(*at(1), *first);
  std::exception_ptr mergeFailure = merge.Finish();
  for (size_t n = 0; n < chosen.size(); ++n) {
    const int32_t i = chosen[n];
    const std::shared_ptr<clsOrvPriceList> list = at(n);
    BindPriceList(list);
    m_oPriceListSheet->PriceIndex(static_cast<int16_t>(i));
    // one line per list, so that whoever watches knows which lists were saved before a failure
    common::g_oMessage().Update(std::string("Saving ") + ModeName(mode) + " Price List " + std::to_string(i + 1) +
                                " (" + ListLabel() + ")");
    if (mergeFailure) std::rethrow_exception(mergeFailure);
    const std::shared_ptr<clsOrvPriceList> next = at(n + 1);
    if (next && nextAhead) merge.Start([next] { next->MergeForSave(); });
    list->WriteMerged();
    // Saved, the list's checked rows (and the index its merge made of them) are never read
    // again; the lists still to be saved are held until their turn.
    list->OrvPriceListDetail()->InitialiseList();
    if (!next) break;
    mergeFailure = nextAhead ? merge.Finish() : MergeFailure(*next);
    // The database is idle: the list after next has its stored rows read before next is written.
    nextAhead = !mergeFailure && at(n + 2) && ReadyToMergeWhileWriting(*at(n + 2), *next);
  }
}

std::exception_ptr clsOrvPriceUp::MergeFailure(clsOrvPriceList& list) {
  try {
    list.MergeForSave();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

bool clsOrvPriceUp::ReadyToMergeWhileWriting(clsOrvPriceList& next, clsOrvPriceList& written) {
  clsOrvPriceListDetail& detail = *next.OrvPriceListDetail();
  if (!detail.MergesStoredRows()) return true;
  // The write replaces the stored rows of its own code (and supplier): a later list of the same
  // code merges what the write leaves, so it waits for it. The database compares codes in its
  // own way; any two that could be the same wait.
  if (base::EqualsNoCase(base::Trim(next.PriceList()), base::Trim(written.PriceList()))) return false;
  detail.ReadStoredRowsAhead();
  return true;
}

std::vector<std::string> clsOrvPriceUp::DryRun() {
  m_bDryRun = true;
  m_aFindings.clear();
  m_aLinesRead.clear();
  m_aFailed.clear();
  try {
    ProcessSheet();
  } catch (...) {
    m_bDryRun = false;
    throw;
  }
  m_bDryRun = false;
  return std::move(m_aFindings);
}

std::string clsOrvPriceUp::Finding(const char* kind, int32_t index) const {
  return std::string(kind) + "\t" + ModeName(m_eCurrentPriceMode) + "\t" + std::to_string(index + 1) + "\t" +
         ListLabel();
}

std::map<std::string, std::string> clsOrvPriceUp::StoredRows() {
  auto connection = m_oSageConnection;
  const bool bPurchase = m_eCurrentPriceMode == ePOPPriceList;
  const auto tables = connection->TableNames();
  auto command = std::make_shared<ado::Command>();
  command->ActiveConnection(connection->AdoConnection());
  command->CommandText(
      "select product_code, customer_code, price_start_date, price_end_date, price, new_price, unit_code, "
      "vat_inclusive_flag from " +
      (bPurchase ? tables->PopPriceTable() : tables->SopPriceTable()) + " where price_list = ? and product_code <> ?" +
      (bPurchase ? " and customer_code = ?" : ""));
  command->AppendParameter(
      command->CreateParameter("price_list", ado::adVarChar, 8, connection->DbText(m_oThisOrvPriceList->PriceList())));
  command->AppendParameter(command->CreateParameter("product_code", ado::adVarChar, 20, connection->DbText("")));
  if (bPurchase) {
    command->AppendParameter(command->CreateParameter("customer_code", ado::adVarChar, 8,
                                                      connection->DbText(m_oThisOrvPriceList->Supplier())));
  }
  std::map<std::string, std::string> rows;
  for (auto rs = command->Execute(); !rs->Eof(); rs->MoveNext()) {
    std::string key;
    std::string values;
    for (int32_t i = 0; i < rs->FieldCount(); ++i) (i < 4 ? key : values) += rs->Fields(i).Value().ToString() + "|";
    rows[key] = values;
  }
  return rows;
}

void clsOrvPriceUp::DryRunSave(eOrvPriceMode mode, int32_t index) {
  if (m_aFailed[{mode, index}]) return;  // its failing rows are reported already
  const std::string sPrefix = Finding("save", index);
  auto ado = m_oSageConnection->AdoConnection();
  const auto before = StoredRows();
  // the list's own transaction is replaced by one that is always rolled back
  m_oThisOrvPriceList->UseTransactions(false);
  ado->BeginTrans();
  try {
    m_oThisOrvPriceList->EndPriceList();
    const auto after = StoredRows();
    ado->RollbackTrans();
    m_oThisOrvPriceList->UseTransactions(true);
    int32_t lKept = 0, lReplaced = 0, lDropped = 0, lNew = 0;
    for (const auto& [key, values] : before) {
      const auto found = after.find(key);
      if (found == after.end()) {
        ++lDropped;
      } else if (found->second == values) {
        ++lKept;
      } else {
        ++lReplaced;
      }
    }
    for (const auto& [key, values] : after) lNew += before.count(key) == 0 ? 1 : 0;
    m_aFindings.push_back(sPrefix + "\t" + std::to_string(m_aLinesRead[{mode, index}]) + "\t" +
                          std::to_string(after.size()) + "\t" + std::to_string(lKept) + "\t" +
                          std::to_string(lReplaced) + "\t" + std::to_string(lDropped) + "\t" + std::to_string(lNew));
  } catch (const com::Error& e) {
    try {
      ado->RollbackTrans();
    } catch (...) {
    }
    m_oThisOrvPriceList->UseTransactions(true);
    const int32_t lRow = m_oThisOrvPriceList->InvalidRow();
    if (lRow > 0) {
      m_aFindings.push_back(Finding("row", index) + "\t" + std::to_string(lRow) + "\t" + std::to_string(e.Number()) +
                            "\t" + e.Description());
    } else {
      m_aFindings.push_back(Finding("list", index) + "\t" + std::to_string(e.Number()) + "\t" + e.Description());
    }
  }
}

void clsOrvPriceUp::LoadForPriceList(int32_t index, SharedCodes& shared) {
  ErrorTrap trap("LoadForPriceList", kModule);
  try {
    trap.Line(1);
    m_lRow = 0;
    m_oPriceListSheet->OrvPriceList(m_oThisOrvPriceList);
    m_oPriceListSheet->GetHeaderRanges();
    trap.Line(2);
    if (!m_oThisOrvPriceList->IsPriceList()) return;
    common::g_oMessage().Update(std::string("Reading ") + ModeName(m_eCurrentPriceMode) + " Price List " +
                                std::to_string(index + 1) + " (" + ListLabel() + ")");
    trap.Line(3);
    m_oThisOrvPriceList->StartPriceListEx();
    trap.Line(4);
    const int32_t lRows = m_oPriceListSheet->ListRowCount();
    ReadAhead(lRows, shared);
    // The row's progress texts differ only in their numbers, and are made only while progress
    // is shown at all.
    common::Message& progress = common::g_oMessage();
    NumberedText sheetProgress("Validating Price List " + ListLabel() + " Row:");
    std::string sLineList;
    NumberedText lineProgress("Validating Price List  Row:");
    const auto showProgress = [&](NumberedText& text) {
      if (progress.ShowProgressMessage()) progress.Update(text.With(m_lRow));
    };
    int32_t& lLinesRead = m_aLinesRead[{m_eCurrentPriceMode, index}];
    // one row; a dry run notes a failing row and goes on with the next
    const auto readRow = [&] {
      trap.Line(5);
      m_oPriceListSheet->Row(m_lRow);
      m_oPriceListSheet->GetDetailRanges();
      trap.Line(6);
      // Every row of a list is read into the list's one detail line: its event is connected
      // when the line first comes, not again for each row.
      BindPriceListDetail(m_oPriceListSheet->OrvPriceListDetail());
      clsOrvPriceListDetail& line = *m_oThisPriceListDetail;
      if (line.IsProductCode()) {
        trap.Line(7);
        showProgress(sheetProgress);
        if (line.IsPrice() || line.IsNewPrice()) {
          trap.Line(8);
          line.ValidateProductCustomer();
          trap.Line(9);
          line.ValidateVATUnit();
          trap.Line(10);
          line.ValidateDateRange();
          trap.Line(11);
          if (progress.ShowProgressMessage()) {
            if (line.PriceList() != sLineList) {
              sLineList = line.PriceList();
              lineProgress.Prefix("Validating Price List " + sLineList + " Row:");
            }
            showProgress(lineProgress);
          }
          trap.Line(12);
          line.AddPriceToArray(false, m_lRow);
          ++lLinesRead;
        }
      }
      trap.Line(13);
    };
    for (m_lRow = 1; m_lRow <= lRows; ++m_lRow) {
      if (!m_bDryRun) {
        readRow();
        continue;
      }
      try {
        readRow();
      } catch (...) {
        const com::ErrObject& err = trap.Catch();
        m_aFindings.push_back(Finding("row", index) + "\t" + std::to_string(m_lRow) + "\t" +
                              std::to_string(err.Number()) + "\t" + err.Description());
        m_aFailed[{m_eCurrentPriceMode, index}] = true;
      }
    }
    BindPriceListDetail(nullptr);
    // a failure after the rows (none today) is no row's
    m_lRow = 0;
  } catch (...) {
    BindPriceListDetail(nullptr);
    trap.Reraise();
  }
}

void clsOrvPriceUp::BindPriceListDetail(std::shared_ptr<clsOrvPriceListDetail> detail) {
  if (detail == m_oThisPriceListDetail) return;
  m_oThisPriceListDetailEvents.Disconnect();
  m_oThisPriceListDetail = std::move(detail);
  if (!m_oThisPriceListDetail) return;
  m_oThisPriceListDetailEvents =
      m_oThisPriceListDetail->ProductMissingWarning.Connect([this](std::string& sProductCode, bool& bContinue) {
        m_oThisPriceListDetail_ProductMissingWarning(sProductCode, bContinue);
      });
}

void clsOrvPriceUp::ReadAhead(int32_t lRows, SharedCodes& shared) {
  const std::shared_ptr<contracts::ErpConnection> connection = m_oThisOrvPriceList->SageConnection();
  if (!connection->IsConnected()) return;
  // Outside the reading's transaction: on some servers a statement that fails ends the
  // transaction it runs in, and the rows' own reads must not meet that.
  const ReadTransaction::Pause outside(m_reading);
  try {
    if (connection->AdoConnection()->TransactionLevel() > 0) return;  // the caller's own: left alone
    using Column = clsPriceListSheet::CodeColumn;
    if (shared.rows != lRows) shared = {lRows, {}, {}};
    if (!shared.products) shared.products = m_oPriceListSheet->GetColumnCodes(Column::Products, lRows);
    if (!shared.customers) shared.customers = m_oPriceListSheet->GetColumnCodes(Column::Customers, lRows);
    const std::vector<std::string> units = m_oPriceListSheet->GetColumnCodes(Column::Units, lRows);
    clsStockD products;
    products.SageConnection(connection);
    products.ReadAhead(*shared.products);
    if (!shared.customers->empty()) {
      auto customers = NewCustomerReader();
      customers->SageConnection(connection);
      customers->ReadAhead(*shared.customers);
    }
    if (!units.empty()) {
      auto checker = NewUnitChecker();
      checker->SageConnection(connection);
      checker->ReadAhead(units);
    }
  } catch (...) {
    // Only a read-ahead: each row reads, and reports, what it could not read.
  }
}

std::string clsOrvPriceUp::ListLabel() const {
  if (m_eCurrentPriceMode == ePOPPriceList) {
    return "Supplier: " + m_oThisOrvPriceList->Supplier() + " " + "Price:" + m_oThisOrvPriceList->PriceList();
  }
  return "Price:" + m_oThisOrvPriceList->PriceList();
}

void clsOrvPriceUp::m_oThisOrvPriceList_PriceListExists(std::string& sPrice_List,
                                                        eHandleExistingMethod& eHandleExistingMethod) {
  ErrorTrap trap("m_oThisOrvPriceList_PriceListExists", kModule);
  try {
    trap.Line(1);
    if (m_oRegSetting == nullptr) throw com::Error(com::vbErr::ObjectNotSet, kModule, "No settings are given");
    m_oRegSetting->Section(kHandleExistsSection);
    const int32_t lStored = m_oRegSetting->GetSetting(kHandleExistsValue, com::Variant(int32_t{1})).ToLong();
    if (!m_frmPriceListExist) m_frmPriceListExist = std::make_unique<frmPriceListExist>();
    m_frmPriceListExist->HandleExistingMethod(lStored);
    trap.Line(2);
    std::string sPrompt = "Price List already exists for ";
    if (m_eCurrentPriceMode == ePOPPriceList) {
      sPrompt += m_oThisOrvPriceList->Supplier() + "/" + sPrice_List;
    } else {
      sPrompt += sPrice_List;
    }
    m_frmPriceListExist->PricePrompt(sPrompt);
    trap.Line(3);
    const ReadTransaction::Pause asking(m_reading);
    m_frmPriceListExist->Show(forms::vbModal);
    trap.Line(4);
    const int32_t lAnswer = m_frmPriceListExist->HandleExistingMethod();
    if (lAnswer != eCancelUpdate) m_oRegSetting->SaveSetting(kHandleExistsValue, com::Variant(lAnswer));
    trap.Line(5);
    eHandleExistingMethod = static_cast<OrvPriceListEx::eHandleExistingMethod>(lAnswer);
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceUp::m_oThisPriceListDetail_ProductMissingWarning(std::string& sProductCode, bool& bContinue) {
  const ReadTransaction::Pause asking(m_reading);
  ProductMissingWarning.Raise(sProductCode, bContinue);
}

void clsOrvPriceUp::CancelAll() noexcept {
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    for (eOrvPriceMode mode : {eSOPPriceList, ePOPPriceList}) {
      try {
        ListAt(mode, i)->CancelPriceList();
      } catch (...) {
        // the failure being handled is the one to report; a list that cannot roll back has
        // lost its transaction with the connection anyway
      }
    }
  }
  try {
    common::g_oMessage().Hide();
  } catch (...) {
  }
}

void clsOrvPriceUp::SelectRow(int32_t lRow) noexcept {
  // row 0 stands for "no row": nothing on the sheet to show
  if (lRow < 1) return;
  try {
    m_oPriceListSheet->IrList()->Item("product")->Item(lRow)->EntireRow()->Select();
  } catch (...) {
  }
}

}  // namespace OrvPriceListEx
