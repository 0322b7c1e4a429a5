#pragma once
// The ERP schema of a company database, created by our own statements on SQLite and PostgreSQL:
// the sales and purchase price tables (with indexes for the whole-list and detail conditions),
// customers, suppliers, stock items, sales and purchase services, units, currencies and the
// company settings table, with the default table names.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ado {
class Connection;
}

namespace orvdata {

class ErpSchema {
 public:
  // The name of the company settings table (name, value), which also marks the schema.
  static constexpr const char* kSettingsTable = "company_settings";

  // Whether the database holds the schema (its settings table exists).
  static bool Exists(const std::shared_ptr<ado::Connection>& connection);
  // Creates every table and index in one transaction. With replace, drops the tables of the
  // schema first; without it, a database that holds the schema already is refused
  // (erpErr::BadSetting, "already holds an ERP schema"). alsoInTheTransaction (loading the demo
  // data, say) runs in the same transaction, so a replaced schema is never left without its rows.
  static void Create(const std::shared_ptr<ado::Connection>& connection, bool replace = false,
                     const std::function<void()>& alsoInTheTransaction = {});
  // The statements Create runs, for the provider of the connection ("SQLite" or "PostgreSQL").
  static std::vector<std::string> Statements(const std::string& provider);
};

}  // namespace orvdata
