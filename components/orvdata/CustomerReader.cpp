#include "components/orvdata/CustomerReader.h"

#include "engine/contracts/ErpErrors.h"

namespace orvdata {

void CustomerReader::Read() {
  m_sName =
      m_lookup.AccountName(m_connection, m_connection ? m_connection->TableNames()->CustomerTable() : "", "customer",
                           m_sAccount, "CustomerReader", contracts::erpErr::UnknownCustomer, "Customer");
}

const com::MemberTable& CustomerReader::Members() const {
  static const auto table = com::DispatchTable<CustomerReader>()
                                .Set("SageConnection", &CustomerReader::SageConnection)
                                .Let("Account", &CustomerReader::Account)
                                .Get("Account", &CustomerReader::Account)
                                .Method("Read", &CustomerReader::Read)
                                .Get("Name", &CustomerReader::Name);
  return table;
}

}  // namespace orvdata
