/*
 * Opens a company database and holds what was read from its settings table: the table names and
 * the settings. Connect tests the access key and goes on to OpenDirect, which closes what was
 * open, opens the ADO connection and loads both; TableNames and Settings fail until that is done.
 * The ADO connection object outlives each opening, while the table names, settings and look-ups
 * are dropped at Disconnect.
 */
#include "components/orvdata/ErpConnection.h"

#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/ErpSettings.h"
#include "components/orvdata/ErpTableNames.h"
#include "components/orvdata/Installation.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"

namespace orvdata {

ErpConnection::ErpConnection() = default;
ErpConnection::~ErpConnection() = default;

std::shared_ptr<ado::Connection> ErpConnection::AdoConnection() {
  // One object for the life of this connection: commands and recordsets that hold it follow
  // it when it is opened again.
  if (!m_connection) m_connection = std::make_shared<ado::Connection>();
  return m_connection;
}

// An ADO connection that its holder opened without OpenDirect does not count until settings are
// loaded.
bool ErpConnection::IsConnected() const { return m_connection && m_connection->IsOpen() && m_settings; }

std::shared_ptr<contracts::ErpTableNames> ErpConnection::TableNames() {
  if (!IsConnected()) {
    throw com::Error(contracts::erpErr::NotConnected, "ErpConnection", "TableNames: the ERP connection is not open");
  }
  return m_tableNames;
}

std::shared_ptr<contracts::ErpSettings> ErpConnection::Settings() {
  if (!IsConnected()) {
    throw com::Error(contracts::erpErr::NotConnected, "ErpConnection", "Settings: the ERP connection is not open");
  }
  return m_settings;
}

com::Variant ErpConnection::DbDate(com::Date date) const { return com::Variant(date.DatePart()); }

void ErpConnection::Connect(const std::string& connectionString) {
  // A missing key is reported apart from a wrong one, and both before OpenDirect, so a refused
  // call leaves an open connection as it is.
  const auto configured = Installation::AccessKey();
  if (!configured) {
    throw com::Error(contracts::erpErr::AccessRefused, "ErpConnection",
                     std::string("The installation has no ERP access key (value ") + contracts::kErpAccessKeyValue +
                         " under " + contracts::kErpInstallationKey + "); run pricesheet erp init or setup");
  }
  if (m_sAccessKey != *configured) {
    throw com::Error(contracts::erpErr::AccessRefused, "ErpConnection",
                     "The ERP access key given is not this installation's access key: the connection is refused");
  }
  OpenDirect(connectionString);
}

void ErpConnection::OpenDirect(const std::string& connectionString) {
  Disconnect();
  auto connection = AdoConnection();
  try {
    connection->Open(connectionString);
    // Inside the try, so that a database without usable settings is closed again before the error
    // goes on to the caller.
    LoadCompanySettings();
  } catch (...) {
    Disconnect();
    throw;
  }
}

// The number is the backend's id plus one, or 0 while not connected, so that 0 stands apart from
// an id: id 7 gives 8, and a reopening with id 8 gives 9 and clears the look-ups.
contracts::LookupCache* ErpConnection::Lookups() {
  // Opened again, even past Connect through AdoConnection: what was found may have changed.
  // Asked on every look-up of every row: this class's own test, not a virtual call.
  const uint64_t opening = ErpConnection::IsConnected() ? m_connection->Backend().Id() + 1 : 0;
  if (opening != m_nLookupsFor) {
    m_lookups.Clear();
    m_nLookupsFor = opening;
  }
  return &m_lookups;
}

void ErpConnection::Disconnect() {
  m_lookups.Clear();
  m_tableNames.reset();
  m_settings.reset();
  if (m_connection) m_connection->Close();
}

void ErpConnection::LoadCompanySettings() {
  // Tested first, so that a missing table gives this message instead of an SQL error from the
  // select.
  if (!ErpSchema::Exists(m_connection)) {
    throw com::Error(contracts::erpErr::BadSetting, "ErpConnection",
                     "The database " + m_connection->ConnectionString() +
                         " holds no ERP schema (no table company_settings); create it with pricesheet erp init");
  }
  auto names = std::make_shared<orvdata::ErpTableNames>();
  auto settings = std::make_shared<orvdata::ErpSettings>();
  auto rs = m_connection->Execute(std::string("select name, value from ") + ErpSchema::kSettingsTable);
  while (!rs->Eof()) {
    const com::Variant& name = rs->Fields(0).Value();
    const com::Variant& value = rs->Fields(1).Value();
    if (!name.IsNull() && !value.IsNull()) {
      const std::string n = name.ToString();
      const std::string v = value.ToString();
      // The table names are offered each entry first; what they decline goes to the settings,
      // whose answer is not looked at.
      if (!names->Take(n, v)) settings->Take(n, v);
    }
    rs->MoveNext();
  }
  // Set only after the last row is read: if reading fails, neither member holds a half-filled
  // object, and IsConnected, which tests m_settings, stays false.
  m_tableNames = std::move(names);
  m_settings = std::move(settings);
}

const com::MemberTable& ErpConnection::Members() const {
  static const auto table =
      com::DispatchTable<ErpConnection>()
          .Let("AccessKey", &ErpConnection::AccessKey)
          .Get("DatabaseKind", &ErpConnection::DatabaseKind)
          .Get("TableNames", [](ErpConnection& c, com::Args) { return com::Variant(c.TableNames()); })
          .Get("Settings", [](ErpConnection& c, com::Args) { return com::Variant(c.Settings()); })
          .Get("AdoConnection", [](ErpConnection& c, com::Args) { return com::Variant(c.AdoConnection()); })
          .Method("DbText", [](ErpConnection& c,
                               com::Args a) { return com::Variant(c.DbText(com::Arg(a, 0, "Text").ToString())); })
          .Method("DbDate", [](ErpConnection& c, com::Args a) { return c.DbDate(com::Arg(a, 0, "Date").ToDate()); });
  return table;
}

}  // namespace orvdata
