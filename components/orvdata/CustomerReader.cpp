/*
 * Fills Name from the connection's customer table for the account set beforehand, with the look-up
 * itself left to m_lookup.
 */
#include "components/orvdata/CustomerReader.h"

#include "engine/contracts/ErpErrors.h"

namespace orvdata {

void CustomerReader::Read() {
  m_lookup.AccountName(m_connection, m_sAccount, contracts::erpErr::UnknownCustomer, "Customer", m_sName);
}

// Goes through the same m_lookup as Read, so the rows end up where a later Read looks; Name is
// left as it was.
void CustomerReader::ReadAhead(const std::vector<std::string>& accounts) { m_lookup.ReadAhead(m_connection, accounts); }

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
