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

}  // namespace

const std::vector<com::Variant>* CodeLookup::Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                                  const std::string& table, const std::string& keyColumn,
                                                  const std::vector<std::string>& columns, const std::string& code,
                                                  const std::string& what) {
  if (!connection) {
    throw com::Error(contracts::erpErr::NotConnected, what, what + ": no connection was given (SageConnection)");
  }
  const std::string& text = Text(table, keyColumn, columns, what);
  contracts::LookupCache* cache = connection->Lookups();
  if (cache != nullptr) {
    if (const auto* kept = cache->Find(text, code)) return *kept ? &(*kept)->values : nullptr;
  }
  auto ado = connection->AdoConnection();
  if (!m_command || m_command->CommandText() != text) {
    m_command = std::make_shared<ado::Command>();
    m_command->CommandText(text);
    m_command->AppendParameter(m_command->CreateParameter("code", ado::adVarChar, 0));
    m_command->Prepared(true);
  }
  m_command->ActiveConnection(ado);
  m_command->Parameters(0).Value(code);
  auto rs = m_command->Execute();
  if (rs->Eof()) {
    if (cache != nullptr) cache->Keep(text, code, std::nullopt);
    return nullptr;
  }
  contracts::LookupCache::Row row;
  for (int32_t i = 0; i < rs->FieldCount(); ++i) row.values.push_back(rs->Fields(i).Value());
  rs->Close();
  if (cache != nullptr) return &cache->Keep(text, code, std::move(row))->values;
  m_row = std::move(row.values);
  return &m_row;
}

void CodeLookup::ReadAhead(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& table,
                           const std::string& keyColumn, const std::vector<std::string>& columns,
                           const std::vector<std::string>& codes, const std::string& what) {
  if (!connection || columns.empty() || columns.front() != keyColumn) return;
  try {
    const std::string& text = Text(table, keyColumn, columns, what);
    contracts::LookupReadAhead(text, m_sSelect, keyColumn, 0).Read(*connection, codes);
  } catch (...) {
    // Only a read-ahead: a setting it cannot use fails, and is reported, at the first Find.
  }
}

const std::string& CodeLookup::Text(const std::string& table, const std::string& keyColumn,
                                    const std::vector<std::string>& columns, const std::string& what) {
  if (m_sText.empty() || table != m_sTable || keyColumn != m_sKeyColumn || columns != m_aColumns) {
    m_sSelect = SelectText(table, keyColumn, columns, what);
    m_sText = m_sSelect + " where " + keyColumn + " = ?";
    m_sTable = table;
    m_sKeyColumn = keyColumn;
    m_aColumns = columns;
  }
  return m_sText;
}

std::string CodeLookup::AccountName(const std::shared_ptr<contracts::ErpConnection>& connection,
                                    const std::string& table, const std::string& keyColumn, const std::string& account,
                                    const std::string& what, int32_t notFound, const std::string& kind) {
  if (m_aAccountColumns.empty() || m_aAccountColumns.front() != keyColumn)
    m_aAccountColumns = AccountColumns(keyColumn);
  const auto* row = Find(connection, table, keyColumn, m_aAccountColumns, account, what);
  if (!row) throw com::Error(notFound, what, kind + " account " + account + " not found");
  return (*row)[1].IsNull() ? std::string() : std::string(base::TrimRight((*row)[1].ToString(), " "));
}

}  // namespace orvdata
