#include "components/orvdata/SupplierReader.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

void SupplierReader::Read() {
  auto row = m_lookup.Find(m_connection, m_connection ? m_connection->TableNames()->SupplierTable() : "", "supplier",
                           {"supplier", "name"}, m_sAccount, "SupplierReader");
  if (!row) {
    throw com::Error(contracts::erpErr::UnknownSupplier, "SupplierReader",
                     "Supplier account " + m_sAccount + " not found");
  }
  m_sName = (*row)[1].IsNull() ? std::string() : TrimRight((*row)[1].ToString());
}

const com::MemberTable& SupplierReader::Members() const {
  static const auto table =
      com::DispatchTable<SupplierReader>()
          .Set("SageConnection", [](SupplierReader& r,
                                    com::Args a) { r.SageConnection(com::ValueArg(a).As<contracts::ErpConnection>()); })
          .Let("Account", [](SupplierReader& r, com::Args a) { r.Account(com::ValueArg(a).ToString()); })
          .Get("Account", [](SupplierReader& r, com::Args) { return com::Variant(r.Account()); })
          .Method("Read",
                  [](SupplierReader& r, com::Args) {
                    r.Read();
                    return com::Variant();
                  })
          .Get("Name", [](SupplierReader& r, com::Args) { return com::Variant(r.Name()); });
  return table;
}

}  // namespace orvdata
