#include "components/orvdata/SupplierReader.h"

#include "engine/contracts/ErpErrors.h"

namespace orvdata {

void SupplierReader::Read() {
  m_sName =
      m_lookup.AccountName(m_connection, m_connection ? m_connection->TableNames()->SupplierTable() : "", "supplier",
                           m_sAccount, "SupplierReader", contracts::erpErr::UnknownSupplier, "Supplier");
}

const com::MemberTable& SupplierReader::Members() const {
  static const auto table = com::DispatchTable<SupplierReader>()
                                .Set("SageConnection", &SupplierReader::SageConnection)
                                .Let("Account", &SupplierReader::Account)
                                .Get("Account", &SupplierReader::Account)
                                .Method("Read", &SupplierReader::Read)
                                .Get("Name", &SupplierReader::Name);
  return table;
}

}  // namespace orvdata
