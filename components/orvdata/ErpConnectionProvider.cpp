/*
 * Keeps one ErpConnection for the life of the provider and opens it on the company the
 * installation names as current. The object is made on first use and then reused, so a caller
 * holding the shared pointer follows along when the user switches company. The list of companies
 * and the current choice are read from Installation at each call, not kept here.
 */
#include "components/orvdata/ErpConnectionProvider.h"

#include "components/orvdata/Installation.h"
#include "platform/ui/Service.h"

namespace orvdata {

std::shared_ptr<ErpConnection> ErpConnectionProvider::Concrete() {
  if (!m_connection) m_connection = std::make_shared<ErpConnection>();
  return m_connection;
}

std::shared_ptr<contracts::ErpConnection> ErpConnectionProvider::Connect() {
  const Company company = Installation::CurrentCompany();
  Concrete()->Connect(company.connectionString);
  return m_connection;
}

bool ErpConnectionProvider::ChangeConnection() {
  const std::vector<Company> companies = Installation::Companies();
  if (companies.empty()) {
    ui::MsgBox("No company databases are configured. Add one with pricesheet erp init or pricesheet setup.",
               ui::vbExclamation, "Change Company");
    return false;
  }
  ui::PickList list;
  list.title = "Change Company";
  list.prompt = "Pick the company database to work with";
  list.columns = {"Company", "Description"};
  for (const Company& c : companies) list.rows.push_back({c.name, c.description});
  const std::vector<size_t> picked = ui::Current().ShowPickList(list);
  // An empty pick counts as a cancel. Rows were added in the order of companies, so the picked row
  // number is also the index into companies.
  if (picked.empty() || picked.front() >= companies.size()) return false;
  const Company& chosen = companies[picked.front()];
  // Connect first, so that a company that cannot be opened does not become the current one.
  auto connection = Concrete();
  // A closed connection stays closed: only the stored choice changes, and the next Connect reads
  // it.
  if (connection->IsConnected()) connection->Connect(chosen.connectionString);
  Installation::SetCurrentCompany(chosen.name);
  return true;
}

const com::MemberTable& ErpConnectionProvider::Members() const {
  static const auto table =
      com::DispatchTable<ErpConnectionProvider>()
          .Get("Connection", [](ErpConnectionProvider& p, com::Args) { return com::Variant(p.Connection()); })
          .Get("Connect", [](ErpConnectionProvider& p, com::Args) { return com::Variant(p.Connect()); })
          .Method("ChangeConnection", &ErpConnectionProvider::ChangeConnection);
  return table;
}

}  // namespace orvdata
