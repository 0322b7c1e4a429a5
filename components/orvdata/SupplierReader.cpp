/*
 * Finds a supplier's name through the shared code lookup and offers the reader's members for calls
 * by name.
 */
#include "components/orvdata/SupplierReader.h"

#include "engine/contracts/ErpErrors.h"

namespace orvdata {

// m_sName is handed over to be filled, and Name() only returns what the last Read left there.
void SupplierReader::Read() {
  m_lookup.AccountName(m_connection, m_sAccount, contracts::erpErr::UnknownSupplier, "Supplier", m_sName);
}

const com::MemberTable& SupplierReader::Members() const {
  // Built once, on the first call, and shared by all readers.
  static const auto table = com::DispatchTable<SupplierReader>()
                                .Set("SageConnection", &SupplierReader::SageConnection)
                                .Let("Account", &SupplierReader::Account)
                                .Get("Account", &SupplierReader::Account)
                                .Method("Read", &SupplierReader::Read)
                                .Get("Name", &SupplierReader::Name);
  return table;
}

}  // namespace orvdata
