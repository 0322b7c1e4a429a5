/*
 * Finds the row for a code with a one-parameter select and keeps the answer, found or not, in the
 * connection's look-ups when it has them. Both forms of Find settle the statement first, through
 * Define, and then share FindDefined; the short form takes its table name from the connection.
 * ReadAhead prepares the same statement for many codes at once. The statement, the answers and the
 * command are shared state, so a Find with another table or other columns replaces the statement
 * for the calls after it.
 */
#include "components/orvdata/CodeLookup.h"

#include "components/orvdata/ErpTableNames.h"
#include "engine/contracts/ErpErrors.h"
#include "engine/contracts/LookupReadAhead.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {

// The columns and table of a look-up's statement; the names must be plain identifiers, since
// they are part of its text.
std::string SelectText(const std::string& table, const std::string& keyColumn, const std::vector<std::string>& columns,
                       const std::string& what) {
  // The check comes before any text is built, so a refused name never reaches a statement.
  for (const std::string* name : {&table, &keyColumn}) {
    if (!IsPlainIdentifier(*name)) {
      throw com::Error(contracts::erpErr::BadSetting, what,
                       what + ": \"" + *name + "\" is not a plain table or column name");
    }
  }
  for (const std::string& c : columns) {
    if (!IsPlainIdentifier(c)) {
      throw com::Error(contracts::erpErr::BadSetting, what, what + ": \"" + c + "\" is not a plain column name");
    }
  }
  std::string text = "select ";
  for (size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + columns[i];
  return text + " from " + table;
}

void RequireConnection(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& what) {
  if (!connection) {
    throw com::Error(contracts::erpErr::NotConnected, what, what + ": no connection was given (SageConnection)");
  }
}

}  // namespace

// Only stores the parts: the table name is read from the connection, and the names checked, at the
// first use.
CodeLookup::CodeLookup(TableName table, std::string keyColumn, std::vector<std::string> columns, std::string what)
    : m_tableName(table),
      m_sOwnKeyColumn(std::move(keyColumn)),
      m_aOwnColumns(std::move(columns)),
      m_sWhat(std::move(what)) {}

const std::vector<com::Variant>* CodeLookup::Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                                  const std::string& table, const std::string& keyColumn,
                                                  const std::vector<std::string>& columns, const std::string& code,
                                                  const std::string& what) {
  RequireConnection(connection, what);
  m_namesOf.reset();  // the statement is the caller's now, not the table names'
  Define(table, keyColumn, columns, what);
  return FindDefined(*connection, connection->Lookups(), code);
}

const std::vector<com::Variant>* CodeLookup::Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                                  const std::string& code) {
  RequireConnection(connection, m_sWhat);
  // Fetched once, so that the check of the table name and the search work on the same look-ups.
  contracts::LookupCache* cache = connection->Lookups();
  DefineFor(connection, cache);
  return FindDefined(*connection, cache, code);
}

void CodeLookup::DefineFor(const std::shared_ptr<contracts::ErpConnection>& connection, contracts::LookupCache* cache) {
  // The table names are read on each opening of the connection, and its look-ups are cleared
  // on each: while the look-ups found last stand, so does the name.
  if (cache != nullptr && connection == m_namesOf && m_answers.Holds(cache)) return;
  // Cleared before Define, so that if it fails the next call reads the table name again.
  m_namesOf.reset();
  Define(((*connection->TableNames()).*m_tableName)(), m_sOwnKeyColumn, m_aOwnColumns, m_sWhat);
  m_namesOf = connection;
}

const std::vector<com::Variant>* CodeLookup::FindDefined(contracts::ErpConnection& connection,
                                                         contracts::LookupCache* cache, const std::string& code) {
  contracts::LookupCache::Table* table = m_answers.Use(cache, m_sText);
  if (table != nullptr) {
    // Two levels: no entry means the code was not asked for yet, while an entry without a row
    // means it is known to be missing and needs no new query.
    if (const auto* kept = m_answers.Find(code)) return *kept ? &**kept : nullptr;
  }
  auto ado = connection.AdoConnection();
  // The prepared command is kept while the text stays the same; a new text needs a new command
  // with its own parameter.
  if (!m_command || m_command->CommandText() != m_sText) {
    m_command = std::make_shared<ado::Command>();
    m_command->CommandText(m_sText);
    m_command->AppendParameter(m_command->CreateParameter("code", ado::adVarChar, 0));
    m_command->Prepared(true);
  }
  // Set on each run, because the command outlives the call and the next one may bring another
  // connection.
  m_command->ActiveConnection(ado);
  m_command->Parameters(0).Value(code);
  auto rs = m_command->Execute();
  if (rs->Eof()) {
    // The miss is kept too, so asking again for an unknown code does not go to the database.
    if (table != nullptr) m_answers.Keep(code, std::nullopt);
    return nullptr;
  }
  // Only the first row is taken, and its values are copied out before the recordset is closed.
  std::vector<com::Variant> values;
  for (int32_t i = 0; i < rs->FieldCount(); ++i) values.push_back(rs->Fields(i).Value());
  // The column names are recorded once, with the first row found for this table.
  if (table != nullptr && table->Names().empty()) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < rs->FieldCount(); ++i) names.push_back(rs->Fields(i).Name());
    table->Names(std::move(names));
  }
  rs->Close();
  if (table != nullptr) return &*m_answers.Keep(code, std::move(values));
  // Without look-ups the row lives in this object, so the next such Find that finds a row
  // overwrites what the caller's pointer shows.
  m_row = std::move(values);
  return &m_row;
}

void CodeLookup::ReadAhead(const std::shared_ptr<contracts::ErpConnection>& connection,
                           const std::vector<std::string>& codes) {
  // Reads ahead only if the key is the first column selected; otherwise nothing happens and each
  // Find asks for itself.
  if (!connection || m_aOwnColumns.empty() || m_aOwnColumns.front() != m_sOwnKeyColumn) return;
  try {
    DefineFor(connection, connection->Lookups());
    contracts::LookupReadAhead(m_sText, m_sSelect, m_sKeyColumn, 0).Read(*connection, codes);
  } catch (...) {
    // Only a read-ahead: a setting it cannot use fails, and is reported, at the first Find.
  }
}

void CodeLookup::Define(const std::string& table, const std::string& keyColumn, const std::vector<std::string>& columns,
                        const std::string& what) {
  // An unchanged statement keeps its answers and its prepared command.
  if (!m_sText.empty() && table == m_sTable && keyColumn == m_sKeyColumn && columns == m_aColumns) return;
  // Comes first because it can fail on a name, and then the former statement and its answers stay
  // whole. Table STOCK, key code and columns code and name give "select code, name from STOCK
  // where code = ?".
  m_sSelect = SelectText(table, keyColumn, columns, what);
  m_sText = m_sSelect + " where " + keyColumn + " = ?";
  m_sTable = table;
  m_sKeyColumn = keyColumn;
  m_aColumns = columns;
  m_answers.Forget();  // the answers are kept under the text
}

void CodeLookup::AccountName(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& account,
                             int32_t notFound, const std::string& kind, std::string& name) {
  // The name is read from the second column, so this look-up must have been made with at least
  // two.
  const auto* row = Find(connection, account);
  // The caller chooses the error number; kind "Sales" and account "4000" give "Sales account 4000
  // not found", and `name` is left untouched.
  if (!row) throw com::Error(notFound, m_sWhat, kind + " account " + account + " not found");
  const com::Variant& value = (*row)[1];
  // Trailing blanks are removed, and a Null name becomes an empty text.
  if (const auto text = value.IfString()) {
    name.assign(base::TrimRight(*text, " "));
  } else {
    name = value.IsNull() ? std::string() : std::string(base::TrimRight(value.ToString(), " "));
  }
}

}  // namespace orvdata
