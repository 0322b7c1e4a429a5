#pragma once
// One price list being uploaded (or read back): its header values, its one detail line object
// and the life start -> add lines -> end (or cancel). Starting a list checks supplier and
// currency, reads the stored header and, for a list that exists, asks its owner through
// PriceListExists how to treat it; ending it merges the lines with the stored rows and writes
// the whole list inside one database transaction, rolled back on any failure.
//
// Creatable by ProgID ("OrvPriceListEx.clsOrvPriceList") and callable by member name; clients
// that know it only by name connect to its event through com::EventSource.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eHandleExistingMethod.h"
#include "engine/core/eOrvPriceMode.h"
#include "engine/core/eValidationMode.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/com/EventSource.h"

namespace contracts {
class CurrencyChecker;
class ErpConnection;
class SupplierReader;
}  // namespace contracts

namespace OrvPriceListEx {

class ErrorTrap;
class clsOrvPriceListDetail;
class clsPriceListD;
class clsPriceListDetailList;

inline constexpr const char* kPriceListProgId = "OrvPriceListEx.clsOrvPriceList";

class clsOrvPriceList : public com::Dispatch, public com::EventSource {
 public:
  clsOrvPriceList();
  ~clsOrvPriceList() override;
  std::string_view TypeName() const override { return "clsOrvPriceList"; }

  // The connection given last; without one a new, unopened connection is created by ProgID,
  // kept and handed on as a given one is.
  std::shared_ptr<contracts::ErpConnection> SageConnection();
  // Keeps the connection and hands it to the detail line, the header record and the supplier
  // and currency checkers.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  bool IsSupplier() const { return m_bIsSupplier; }
  void IsSupplier(bool value) { m_bIsSupplier = value; }
  // The detail line's Customer (at most 8 characters, "Customer too long").
  const std::string& Supplier();
  void Supplier(std::string value);
  eOrvPriceMode PriceMode() const { return m_ePriceMode; }
  // Also the detail line's and the header record's mode.
  void PriceMode(eOrvPriceMode mode);
  // The detail line's InvalidRow.
  int32_t InvalidRow();
  eValidationMode ValidationMode() const { return m_eValidationMode; }
  void ValidationMode(eValidationMode mode) { m_eValidationMode = mode; }
  bool IsDescription() const { return m_bIsDescription; }
  void IsDescription(bool value) { m_bIsDescription = value; }
  bool IsPriceList() const { return m_bIsPriceList; }
  void IsPriceList(bool value) { m_bIsPriceList = value; }
  const std::string& PriceList() const { return m_sPriceList; }
  // Also the detail line's PriceList.
  void PriceList(std::string value);
  // The list's one detail line, created on first use.
  const std::shared_ptr<clsOrvPriceListDetail>& OrvPriceListDetail();
  bool UseTransactions() const { return m_bUseTransactions; }
  void UseTransactions(bool value) { m_bUseTransactions = value; }
  bool IsCurrencyCode() const { return m_bIsCurrencyCode; }
  void IsCurrencyCode(bool value) { m_bIsCurrencyCode = value; }
  const std::string& CurrencyCode() const { return m_sCurrencyCode; }
  // At most 8 characters (7001 "CurrencyCode too long", the old value kept); also the detail
  // line's CurrencyCode.
  void CurrencyCode(std::string value);
  const std::string& Description() const { return m_sDescription; }
  // At most 20 characters ("Description too long").
  void Description(std::string value);

  // Start the list (the two are the same): checks supplier and currency, reads the stored
  // header, raises PriceListExists for a list that exists, fails with 7013 "Price List exists"
  // when the answer is eCancelUpdate, and empties the detail array.
  void StartPriceList();
  void StartPriceListEx();
  // Appends the detail line's key and prices to the detail list.
  void AddDetailToList();
  // Merges the lines with the stored rows and replaces the stored list with the result, inside
  // one transaction when UseTransactions; on failure the transaction is rolled back and the
  // error passed on with the list's code in its context.
  void EndPriceList();
  // The two halves of EndPriceList, for a caller that checks the next list while this one is
  // written: the merge, which writes nothing, and the write of the merged lines in the list's
  // transaction. Each fails as EndPriceList does.
  void MergeForSave();
  void WriteMerged();
  // Rolls back a transaction that EndPriceList left open; otherwise nothing.
  void CancelPriceList();
  // Takes code, currency, description (and supplier) from the stored header row; fails with
  // vbObjectError "Price List: <code> not found" when there is none.
  void ReadFromData();
  bool NoDates() const { return m_bNoDates; }
  void NoDates(bool value) { m_bNoDates = value; }

  // Raised by the start of a list that exists: (sPrice_List, eHandleExistingMethod), the method
  // eNoActionRequired on entry; the handler's answer decides what the save does.
  com::Event<std::string, eHandleExistingMethod> PriceListExists;
  com::EventConnection ConnectEvent(std::string_view event, com::EventSink sink) override;

  // The header record (the stored row with the empty product code).
  clsPriceListD& HeaderRecord();
  clsPriceListDetailList& DetailList();

 protected:
  const com::MemberTable& Members() const override;

 private:
  void Validate();
  contracts::SupplierReader& SupplierReader();
  contracts::CurrencyChecker& CurrencyChecker();
  void RollbackOpenTransaction() noexcept;
  // The failure of either half of EndPriceList: rolls back, and passes the error on with the
  // list's code in its context.
  [[noreturn]] void FailEnd(const ErrorTrap& trap);

  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  bool m_bIsSupplier = false;
  eOrvPriceMode m_ePriceMode = eSOPPriceList;
  eValidationMode m_eValidationMode = eValModeNormal;
  bool m_bIsDescription = false;
  bool m_bIsPriceList = false;
  std::string m_sPriceList;
  std::shared_ptr<clsOrvPriceListDetail> m_oOrvPriceListDetail;
  bool m_bUseTransactions = true;
  bool m_bIsCurrencyCode = false;
  std::string m_sCurrencyCode;
  std::string m_sDescription;
  bool m_bNoDates = false;
  std::shared_ptr<clsPriceListD> m_oPriceListD;
  eHandleExistingMethod m_eHandleExisting = eNoActionRequired;
  bool m_bTransactionOpen = false;
  std::shared_ptr<clsPriceListDetailList> m_oDetailList;
  std::shared_ptr<contracts::SupplierReader> m_oSupplierReader;
  std::shared_ptr<contracts::CurrencyChecker> m_oCurrencyChecker;
};

}  // namespace OrvPriceListEx
