/*
 * Takes one price list from its header values to its stored rows, leaving the lines to a detail
 * object and the header row to a header record. Most setters pass shared values on to the detail
 * object at once, while the header record gets its code, currency and description at the start.
 * StartPriceList must come first: it checks the header, settles how an existing list is treated
 * and empties the line array. Lines then go in through the detail object, and MergeForSave must
 * run before WriteMerged. m_bTransactionOpen links the write, the cancel and the destructor, so
 * that an open transaction can be ended by each of them.
 */
#include "engine/pricelist/clsOrvPriceList.h"

#include "components/common/IsBlank.h"
#include "engine/contracts/CurrencyChecker.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/SupplierReader.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "engine/pricelist/ValidateHeaderLengths.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "engine/pricelist/clsPriceListDetailList.h"
#include "platform/ado/Connection.h"
#include "platform/base/Text.h"
#include "platform/com/ClassRegistry.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsOrvPriceList";

}  // namespace

clsOrvPriceList::clsOrvPriceList() = default;

clsOrvPriceList::~clsOrvPriceList() {
  // A transaction still open belongs to a save that never ended: it must not stay open on the
  // shared connection.
  RollbackOpenTransaction();
}

// ---- owned objects --------------------------------------------------------------------------

std::shared_ptr<contracts::ErpConnection> clsOrvPriceList::SageConnection() {
  // One connection for the header and all it owns: the transaction of a save must cover the
  // detail rows' inserts, so a connection made here on first use is handed on as a set one is.
  if (!m_oConnection) SageConnection(NewErpConnection());
  return KeptErpConnection(m_oConnection);
}

// The detail line and the header record are created here if need be, while the two checkers are
// told only if they exist; one made later takes m_oConnection in its own getter.
void clsOrvPriceList::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  OrvPriceListDetail()->SageConnection(m_oConnection);
  HeaderRecord().SageConnection(m_oConnection);
  if (m_oSupplierReader) m_oSupplierReader->SageConnection(m_oConnection);
  if (m_oCurrencyChecker) m_oCurrencyChecker->SageConnection(m_oConnection);
}

// A new detail line is given only the mode. List code, currency and connection reach it because
// their setters call this getter, which creates the object before the value is handed on.
const std::shared_ptr<clsOrvPriceListDetail>& clsOrvPriceList::OrvPriceListDetail() {
  if (!m_oOrvPriceListDetail) {
    m_oOrvPriceListDetail = std::make_shared<clsOrvPriceListDetail>();
    m_oOrvPriceListDetail->PriceMode(m_ePriceMode);
  }
  return m_oOrvPriceListDetail;
}

clsPriceListD& clsOrvPriceList::HeaderRecord() {
  if (!m_oPriceListD) {
    m_oPriceListD = std::make_shared<clsPriceListD>();
    m_oPriceListD->PriceMode(m_ePriceMode);
  }
  return *m_oPriceListD;
}

clsPriceListDetailList& clsOrvPriceList::DetailList() {
  if (!m_oDetailList) m_oDetailList = std::make_shared<clsPriceListDetailList>();
  return *m_oDetailList;
}

contracts::SupplierReader& clsOrvPriceList::SupplierReader() {
  if (!m_oSupplierReader) {
    m_oSupplierReader = NewSupplierReader();
    // m_oConnection may still be null here; Validate hands over a real connection before it reads.
    m_oSupplierReader->SageConnection(m_oConnection);
  }
  return *m_oSupplierReader;
}

contracts::CurrencyChecker& clsOrvPriceList::CurrencyChecker() {
  if (!m_oCurrencyChecker) {
    m_oCurrencyChecker = NewCurrencyChecker();
    m_oCurrencyChecker->SageConnection(m_oConnection);
  }
  return *m_oCurrencyChecker;
}

// ---- properties -----------------------------------------------------------------------------

const std::string& clsOrvPriceList::Supplier() { return OrvPriceListDetail()->Customer(); }

// The list keeps no copy of the supplier: it lives in the detail line alone, whose setter also
// checks its length.
void clsOrvPriceList::Supplier(std::string value) { OrvPriceListDetail()->Customer(std::move(value)); }

void clsOrvPriceList::PriceMode(eOrvPriceMode mode) {
  // Set first, because the two getters below may create their objects and give them this member's
  // value.
  m_ePriceMode = mode;
  OrvPriceListDetail()->PriceMode(mode);
  HeaderRecord().PriceMode(mode);
}

int32_t clsOrvPriceList::InvalidRow() { return OrvPriceListDetail()->InvalidRow(); }

void clsOrvPriceList::PriceList(std::string value) {
  // Must come before the move, after which value no longer holds the code.
  OrvPriceListDetail()->PriceList(value);
  m_sPriceList = std::move(value);
}

void clsOrvPriceList::CurrencyCode(std::string value) {
  // Eight characters pass and nine throw, before either object is touched, so the list and its
  // detail line go on agreeing on the currency.
  ValidateHeaderLengths(value, 8, "CurrencyCode");
  OrvPriceListDetail()->CurrencyCode(value);
  m_sCurrencyCode = std::move(value);
}

void clsOrvPriceList::Description(std::string value) {
  ValidateHeaderLengths(value, 20, "Description");
  m_sDescription = std::move(value);
}

// ---- life of the list -----------------------------------------------------------------------

void clsOrvPriceList::Validate() {
  // The number given to trap.Line is the step reached; it is still there when the catch block runs
  // and tells which step failed.
  ErrorTrap trap("Validate", kClass);
  try {
    trap.Line(1);
    // Only a purchase list has a supplier to check. No result is tested: an exception from the
    // reader is what stops the start.
    if (m_ePriceMode == ePOPPriceList) {
      contracts::SupplierReader& reader = SupplierReader();
      reader.SageConnection(SageConnection());
      reader.Account(Supplier());
      reader.Read();
    }
    trap.Line(2);
    contracts::CurrencyChecker& checker = CurrencyChecker();
    checker.SageConnection(SageConnection());
    checker.MustExist(true);
    trap.Line(3);
    // A blank currency code is allowed and skips the check.
    if (!common::IsBlank(m_sCurrencyCode)) {
      trap.Line(4);
      auto settings = SageConnection()->Settings();
      // The settings' texts do not go in by the number in their names: the order is 4, 2, the
      // code, 1, an empty text, 3.
      checker.CheckCode(settings->CurrencyCheckText4(), settings->CurrencyCheckText2(), m_sCurrencyCode,
                        settings->CurrencyCheckText1(), "", settings->CurrencyCheckText3());
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceList::StartPriceList() {
  ErrorTrap trap("StartPriceList", kClass);
  try {
    trap.Line(1);
    Validate();
    trap.Line(2);
    clsPriceListD& header = HeaderRecord();
    // A header object serves one list after another: nothing of the last one may reach this one.
    header.Initialise();
    header.price_list(m_sPriceList);
    // Reset for each start, so that an earlier list's answer cannot decide for this one when the
    // event is not raised or no handler changes it.
    m_eHandleExisting = eNoActionRequired;
    if (m_ePriceMode == ePOPPriceList) header.customer_code(Supplier());
    trap.Line(3);
    if (header.ReadHeader()) {
      trap.Line(4);
      std::string sPrice_List = m_sPriceList;
      // The handler gets a copy of the code, so changing it leaves the list alone, but the member
      // itself for the method, through which the answer comes back.
      PriceListExists.Raise(sPrice_List, m_eHandleExisting);
    }
    trap.Line(5);
    // Tested before the detail object is touched: a cancelled start leaves its lines and its
    // handling method as they were.
    if (m_eHandleExisting == eCancelUpdate) RaiseAppError(7013, "Price List exists");
    trap.Line(6);
    OrvPriceListDetail()->HandleExistingMethod(m_eHandleExisting);
    trap.Line(7);
    // For an existing list ReadHeader has filled the record, so a value whose flag is not set
    // keeps what is stored.
    if (m_bIsDescription) header.Description(m_sDescription);
    if (m_bIsCurrencyCode) header.currency_code(m_sCurrencyCode);
    trap.Line(8);
    header.product_code(SageConnection()->DbText(""));
    trap.Line(9);
    // This also drops stored rows read ahead, so ReadStoredRowsAhead is of use only after the
    // start, which has by then set the handling method it depends on.
    OrvPriceListDetail()->InitialiseList();
  } catch (...) {
    trap.Reraise();
  }
}

void clsOrvPriceList::StartPriceListEx() {
  ErrorTrap trap("StartPriceListEx", kClass);
  try {
    trap.Line(1);
    StartPriceList();
  } catch (...) {
    trap.Reraise();
  }
}

// Fills the separate DetailList, not the array that EndPriceList saves; lines to be saved go in
// through the detail line's AddPriceToArray.
void clsOrvPriceList::AddDetailToList() { DetailList().AddToList(*OrvPriceListDetail()); }

void clsOrvPriceList::EndPriceList() {
  // The merge runs before a transaction is opened, so a list that fails its checks has changed
  // nothing in the database.
  MergeForSave();
  WriteMerged();
}

void clsOrvPriceList::MergeForSave() {
  // Both halves trap under the same name and share one run of step numbers, 1 here and 2 to 6 in
  // WriteMerged, so an error reads as coming from one method.
  ErrorTrap trap("EndPriceList", kClass);
  try {
    trap.Line(1);
    clsOrvPriceListDetail& detail = *OrvPriceListDetail();
    detail.DebugList();
    detail.ValidateAndMergeArray(m_bNoDates);
    detail.DebugList();
  } catch (...) {
    FailEnd(trap);
  }
}

void clsOrvPriceList::WriteMerged() {
  ErrorTrap trap("EndPriceList", kClass);
  try {
    trap.Line(2);
    if (m_bUseTransactions) {
      SageConnection()->AdoConnection()->BeginTrans();
      // Set only once BeginTrans has returned, so a failed begin is not followed by a rollback.
      m_bTransactionOpen = true;
    }
    trap.Line(3);
    // The old rows go first. Those to be kept are already in the merged array, so calling this
    // without MergeForSave would lose them.
    HeaderRecord().RemovePriceList();
    trap.Line(4);
    HeaderRecord().InsertRow();
    trap.Line(5);
    OrvPriceListDetail()->SaveArray();
    trap.Line(6);
    // Asks whether a transaction was begun, not whether UseTransactions is set now. The flag falls
    // only after the commit, so a failed commit is still rolled back.
    if (m_bTransactionOpen) {
      SageConnection()->AdoConnection()->CommitTrans();
      m_bTransactionOpen = false;
    }
  } catch (...) {
    FailEnd(trap);
  }
}

// Must be called from a catch block, as it passes on the exception being handled. The rollback
// deals with its own exceptions inside its own handler, after which the first failure is current
// again. If the header's InsertRow fails for list P1, the context ends in "price list: P1
// Line#:4".
void clsOrvPriceList::FailEnd(const ErrorTrap& trap) {
  trap.Catch();
  RollbackOpenTransaction();
  trap.ReraiseCurrent("EndPriceList of Class Module clsOrvPriceList for price list: " + m_sPriceList +
                      " Line#:" + std::to_string(trap.LineNumber()));
}

void clsOrvPriceList::RollbackOpenTransaction() noexcept {
  if (!m_bTransactionOpen) return;
  // Cleared before the attempt, so that a rollback that fails is not tried again by the
  // destructor.
  m_bTransactionOpen = false;
  try {
    SageConnection()->AdoConnection()->RollbackTrans();
  } catch (...) {
    // The failure that brought us here is the one to report; a connection that cannot roll
    // back has lost the transaction anyway.
  }
}

// Unlike RollbackOpenTransaction, this reports a failed rollback to the caller. Lines already
// added stay in the array until the next start.
void clsOrvPriceList::CancelPriceList() {
  ErrorTrap trap("CancelPriceList", kClass);
  try {
    trap.Line(1);
    if (m_bTransactionOpen) {
      trap.Line(2);
      SageConnection()->AdoConnection()->RollbackTrans();
      m_bTransactionOpen = false;
    }
  } catch (...) {
    // The flag falls on failure too, or the destructor would try the same rollback once more.
    m_bTransactionOpen = false;
    trap.Reraise();
  }
}

void clsOrvPriceList::ReadFromData() {
  ErrorTrap trap("ReadFromData", kClass);
  try {
    trap.Line(1);
    clsPriceListD& header = HeaderRecord();
    header.price_list(m_sPriceList);
    if (m_ePriceMode == ePOPPriceList) header.customer_code(Supplier());
    trap.Line(2);
    // Fails before any of the list's own values is replaced, so a code that is not found leaves
    // them as they were.
    if (!header.ReadHeader()) {
      trap.Line(3);
      RaiseAppError(0, "Price List: " + m_sPriceList + " not found");
    }
    trap.Line(4);
    // Stored values are taken as they stand, without the setters' limits.
    m_sPriceList = header.price_list();
    m_sCurrencyCode = header.currency_code();
    m_sDescription = header.Description();
    trap.Line(5);
    if (m_ePriceMode == ePOPPriceList) OrvPriceListDetail()->Customer(header.customer_code());
  } catch (...) {
    trap.Reraise();
  }
}

// ---- late binding ---------------------------------------------------------------------------

com::EventConnection clsOrvPriceList::ConnectEvent(std::string_view event, com::EventSink sink) {
  if (base::EqualsNoCase(event, "PriceListExists")) return com::ConnectSink(PriceListExists, std::move(sink));
  NoSuchEvent(TypeName(), event);
}

namespace {

using T = clsOrvPriceList;
using com::Args;
using com::Variant;

// Getters that may create an object on first use are not const and are wrapped in lambdas.
// MergeForSave, WriteMerged, HeaderRecord and DetailList are not in the table, so callers by name
// cannot reach them.
com::DispatchTable<T> BuildMembers() {
  com::DispatchTable<T> t;
  t.Get("SageConnection", [](T& o, Args) { return Variant(o.SageConnection()); })
      .Set("SageConnection", &T::SageConnection)
      .Property("IsSupplier", &T::IsSupplier, &T::IsSupplier)
      .Get("Supplier", [](T& o, Args) { return Variant(o.Supplier()); })
      .Let("Supplier", &T::Supplier)
      .Property("PriceMode", &T::PriceMode, &T::PriceMode)
      .Get("InvalidRow", [](T& o, Args) { return Variant(o.InvalidRow()); })
      .Property("ValidationMode", &T::ValidationMode, &T::ValidationMode)
      .Property("IsDescription", &T::IsDescription, &T::IsDescription)
      .Property("IsPriceList", &T::IsPriceList, &T::IsPriceList)
      .Property("PriceList", &T::PriceList, &T::PriceList)
      .Get("OrvPriceListDetail", [](T& o, Args) { return Variant(o.OrvPriceListDetail()); })
      .Property("UseTransactions", &T::UseTransactions, &T::UseTransactions)
      .Property("IsCurrencyCode", &T::IsCurrencyCode, &T::IsCurrencyCode)
      .Property("CurrencyCode", &T::CurrencyCode, &T::CurrencyCode)
      .Property("Description", &T::Description, &T::Description)
      .Method("StartPriceList", &T::StartPriceList)
      .Method("StartPriceListEx", &T::StartPriceListEx)
      .Method("AddDetailToList", &T::AddDetailToList)
      .Method("EndPriceList", &T::EndPriceList)
      .Method("CancelPriceList", &T::CancelPriceList)
      .Method("ReadFromData", &T::ReadFromData)
      .Property("NoDates", &T::NoDates, &T::NoDates);
  return t;
}

}  // namespace

const com::MemberTable& clsOrvPriceList::Members() const {
  // Built once, on the first call, and shared by all objects of the class; the language makes this
  // initialisation safe between threads.
  static const com::DispatchTable<T> table = BuildMembers();
  return table;
}

}  // namespace OrvPriceListEx

// The factory of the creatable class, for the engine's class registration.
COM_EXPORT void OrvPriceListEx_clsOrvPriceList_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::clsOrvPriceList>();
}
