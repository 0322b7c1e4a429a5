#include "components/orvdata/CustomerReader.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

void CustomerReader::Read() {
  auto row = m_lookup.Find(m_connection, m_connection ? m_connection->TableNames()->CustomerTable() : "", "customer",
                           {"customer", "name"}, m_sAccount, "CustomerReader");
  if (!row) {
    throw com::Error(contracts::erpErr::UnknownCustomer, "CustomerReader",
                     "Customer account " + m_sAccount + " not found");
  }
  m_sName = (*row)[1].IsNull() ? std::string() : TrimRight((*row)[1].ToString());
}

const com::MemberTable& CustomerReader::Members() const {
  static const auto table =
      com::DispatchTable<CustomerReader>()
          .Set("SageConnection", [](CustomerReader& r,
                                    com::Args a) { r.SageConnection(com::ValueArg(a).As<contracts::ErpConnection>()); })
          .Let("Account", [](CustomerReader& r, com::Args a) { r.Account(com::ValueArg(a).ToString()); })
          .Get("Account", [](CustomerReader& r, com::Args) { return com::Variant(r.Account()); })
          .Method("Read",
                  [](CustomerReader& r, com::Args) {
                    r.Read();
                    return com::Variant();
                  })
          .Get("Name", [](CustomerReader& r, com::Args) { return com::Variant(r.Name()); });
  return table;
}

}  // namespace orvdata
