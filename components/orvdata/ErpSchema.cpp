/*
 * Builds and recognises the ERP tables of a company database. Create refuses or replaces an
 * existing schema, runs the texts from Statements, then fills the settings table with the defaults
 * of ErpSettings and ErpTableNames, all inside InTransaction. The settings table doubles as the
 * marker that Exists looks for. Table names here are fixed texts, so they have to agree with the
 * defaults in ErpTableNames.
 */
#include "components/orvdata/ErpSchema.h"

#include "components/orvdata/ErpSettings.h"
#include "components/orvdata/ErpTableNames.h"
#include "components/orvdata/InTransaction.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {

// The two price tables share one layout; codes are VARCHAR so that a code joined to another
// ("S100" + "-" + "P1") carries no padding.
std::string PriceTable(const std::string& name) {
  // price_list is the one NOT NULL column without a default, so an insert has to supply it. The
  // other NOT NULL columns fall back to '' or 0, while dates, description, sequence and the unit
  // codes may stay null.
  return "CREATE TABLE " + name +
         " (currency_code VARCHAR(3) NOT NULL DEFAULT '',"
         " customer_code VARCHAR(8) NOT NULL DEFAULT '',"
         " description VARCHAR(20),"
         " new_price DOUBLE PRECISION NOT NULL DEFAULT 0,"
         " price DOUBLE PRECISION NOT NULL DEFAULT 0,"
         " price_end_date DATE,"
         " price_list VARCHAR(3) NOT NULL,"
         " price_start_date DATE,"
         " product_code VARCHAR(20) NOT NULL DEFAULT '',"
         " sequence_number VARCHAR(2),"
         " unit_code VARCHAR(6),"
         " unit_code_group VARCHAR(1),"
         " unit_qty_per_price DOUBLE PRECISION NOT NULL DEFAULT 0,"
         " vat_inclusive_flag VARCHAR(1))";
}

// The tables that a replace drops. Each table created in Statements has to be listed here, or its
// CREATE TABLE would fail on the old copy during a replace.
const std::vector<std::string>& Tables() {
  static const std::vector<std::string> tables = {
      "sop_price_list", "pop_price_list", "customers", "suppliers",  "stock_items",
      "sop_services",   "pop_services",   "units",     "currencies", ErpSchema::kSettingsTable};
  return tables;
}

}  // namespace

// The statements run in list order, so each price table comes before the indexes built on it.
std::vector<std::string> ErpSchema::Statements(const std::string& provider) {
  // One text serves both providers: SQLite takes these type names by their affinity, and its
  // DATE columns hold ISO text that the provider reads back as dates.
  (void)provider;
  std::vector<std::string> s = {
      PriceTable("sop_price_list"),
      // The whole-list condition (list, and supplier for purchase lists) and the detail
      // condition (list, product, customer) both start with the list code.
      "CREATE INDEX sop_price_list_detail ON sop_price_list (price_list, product_code, customer_code)",
      "CREATE INDEX sop_price_list_list ON sop_price_list (price_list, customer_code)",
      PriceTable("pop_price_list"),
      "CREATE INDEX pop_price_list_detail ON pop_price_list (price_list, product_code, customer_code)",
      "CREATE INDEX pop_price_list_list ON pop_price_list (price_list, customer_code)",
      "CREATE TABLE customers (customer VARCHAR(8) PRIMARY KEY, name VARCHAR(40), currency_code VARCHAR(3))",
      "CREATE TABLE suppliers (supplier VARCHAR(8) PRIMARY KEY, name VARCHAR(40), currency_code VARCHAR(3))",
      "CREATE TABLE stock_items (product VARCHAR(20) PRIMARY KEY, description VARCHAR(40), price DOUBLE PRECISION,"
      " unit_code VARCHAR(6), standard_cost DOUBLE PRECISION, current_cost DOUBLE PRECISION,"
      " expected_cost DOUBLE PRECISION)",
      "CREATE TABLE sop_services (product VARCHAR(20) PRIMARY KEY, description VARCHAR(40),"
      " list_price DOUBLE PRECISION, unit_of_sale VARCHAR(6), cost DOUBLE PRECISION)",
      "CREATE TABLE pop_services (service VARCHAR(20) PRIMARY KEY, description VARCHAR(40),"
      " last_price DOUBLE PRECISION, unit_code VARCHAR(6), cost DOUBLE PRECISION)",
      "CREATE TABLE units (unit_code VARCHAR(6) PRIMARY KEY, description VARCHAR(30))",
      "CREATE TABLE currencies (code VARCHAR(3) PRIMARY KEY, name VARCHAR(30))",
      std::string("CREATE TABLE ") + kSettingsTable + " (name VARCHAR(40) PRIMARY KEY, value VARCHAR(80))",
  };
  return s;
}

// Looks only for the settings table, so a database holding some of the other tables but not this
// one counts as having no schema.
bool ErpSchema::Exists(const std::shared_ptr<ado::Connection>& connection) {
  auto command = std::make_shared<ado::Command>();
  command->ActiveConnection(connection);
  // Any provider other than "SQLite" takes the information_schema query. That one is limited to
  // the current schema, so a table of the same name in another PostgreSQL schema does not count.
  command->CommandText(connection->Provider() == "SQLite"
                           ? "select count(*) from sqlite_master where type = 'table' and name = ?"
                           : "select count(*) from information_schema.tables where table_schema = current_schema()"
                             " and table_name = ?");
  command->AppendParameter(command->CreateParameter("name", ado::adVarChar, 0, kSettingsTable));
  auto rs = command->Execute();
  return rs->Fields(0).Value().ToLong() > 0;
}

void ErpSchema::Create(const std::shared_ptr<ado::Connection>& connection, bool replace,
                       const std::function<void()>& alsoInTheTransaction) {
  // Checked before the transaction starts, so a refusal changes nothing. With replace the check is
  // skipped altogether.
  if (!replace && Exists(connection)) {
    throw com::Error(contracts::erpErr::BadSetting, "ErpSchema",
                     "The database " + connection->ConnectionString() +
                         " already holds an ERP schema; give --force to replace it (its data is lost)");
  }
  // SQLite and PostgreSQL both roll back CREATE and DROP, so a failure at any step brings the old
  // tables back. If the caller already has a transaction open, this work joins it and the caller
  // decides the outcome.
  InTransaction(*connection, [&] {
    if (replace) {
      // IF EXISTS lets a replace run on an empty or half-filled database as well. The indexes go
      // with their tables. The names dropped are the fixed ones, not those a settings row may
      // point to.
      for (const std::string& table : Tables()) connection->Execute("DROP TABLE IF EXISTS " + table);
    }
    for (const std::string& statement : Statements(connection->Provider())) connection->Execute(statement);
    // The settings a person may change, written out with their defaults so they can be found.
    auto insert = std::make_shared<ado::Command>();
    insert->ActiveConnection(connection);
    insert->CommandText(std::string("insert into ") + kSettingsTable + " (name, value) values (?, ?)");
    // Appended in the order of the two question marks; put then finds them by name and runs the
    // same command once per row.
    insert->AppendParameter(insert->CreateParameter("name", ado::adVarChar, 40));
    insert->AppendParameter(insert->CreateParameter("value", ado::adVarChar, 80));
    auto put = [&](const std::string& name, const std::string& value) {
      insert->Parameters("name").Value(name);
      insert->Parameters("value").Value(value);
      insert->Execute();
    };
    // A freshly built ErpSettings supplies the values, so the rows written match what the program
    // uses when a row is missing; StockValueDecimals, for instance, is stored as "2".
    const ErpSettings defaults;
    put("StockValueDecimals", std::to_string(defaults.StockValueDecimals()));
    put("StockCostKind", defaults.StockCostKind());
    put("SopProductCheck", std::to_string(defaults.SopProductCheck()));
    put("PopProductCheck", std::to_string(defaults.PopProductCheck()));
    put("CurrencyCheckText1", defaults.CurrencyCheckText1());
    put("CurrencyCheckText2", defaults.CurrencyCheckText2());
    put("CurrencyCheckText3", defaults.CurrencyCheckText3());
    put("CurrencyCheckText4", defaults.CurrencyCheckText4());
    // Nine rows in key order, after the eight above. The setting name is the primary key, so a
    // table setting may not share a name with one of those eight.
    for (const auto& [name, table] : ErpTableNames::Defaults()) put(name, table);
    // Runs last, when tables and settings are in place. An exception from it undoes the schema
    // too.
    if (alsoInTheTransaction) alsoInTheTransaction();
  });
}

}  // namespace orvdata
