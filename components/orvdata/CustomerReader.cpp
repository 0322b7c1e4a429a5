#include "components/orvdata/CustomerReader.h"

#include "engine/contracts/ErpErrors.h"

namespace orvdata {

namespace {
constexpr const char* kWhat = "CustomerReader";
}  // namespace

void CustomerReader::Read() {
  m_sName = m_lookup.AccountName(m_connection, m_connection ? m_connection->TableNames()->CustomerTable() : "",
                                 "customer", m_sAccount, kWhat, contracts::erpErr::UnknownCustomer, "Customer");
}

void CustomerReader::ReadAhead(const std::vector<std::string>& accounts) {
  if (!m_connection) return;
  try {
    m_lookup.ReadAhead(m_connection, m_connection->TableNames()->CustomerTable(), "customer",
                       CodeLookup::AccountColumns("customer"), accounts, kWhat);
  } catch (...) {
    // Only a read-ahead: Read meets, and reports, whatever stopped it.
  }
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
