/*
 * Reads one row by its code through a single parameterised statement and remembers answers, hits
 * and misses alike, in look-ups that belong to the connection. A reader gives the statement its
 * text first, then seeks a code, then takes fields from the row found. The current row is only
 * pointed to: it lies either in the connection's look-ups or in this object's own buffer, and a
 * null pointer means there is no row.
 */
#include "engine/lookup/ErpLookup.h"

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

ErpLookup::ErpLookup(std::span<const std::string_view> fields)
    : m_aFields(fields), m_aPositions(fields.size(), std::string::npos) {}
ErpLookup::~ErpLookup() = default;

std::shared_ptr<contracts::ErpConnection> ErpLookup::Connection() { return KeptErpConnection(m_oConnection); }

void ErpLookup::Connection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  Statement().StatementConnection(m_oConnection);
  // another connection keeps other look-ups
  m_answers.Forget();
  // The row may belong to the former connection's look-ups, so the pointer must not outlive the
  // switch.
  m_pValues = nullptr;
}

std::shared_ptr<contracts::ErpConnection> ErpLookup::RequiredConnection() {
  auto connection = Connection();
  if (!connection) throw com::Error(com::vbErr::ObjectNotSet, "", "Object variable or With block variable not set");
  return connection;
}

contracts::ErpStatement& ErpLookup::Statement() {
  if (!m_oStatement) m_oStatement = NewErpStatement();
  return *m_oStatement;
}

void ErpLookup::Prepare(ErrorTrap& trap, std::string text, const std::string& parameter) {
  trap.Line(3);
  // The statement takes the text before the move below empties it.
  Statement().CommandText(text);
  // the look-ups are kept under the statement's text
  m_sText = std::move(text);
  m_answers.Forget();
  trap.Line(4);
  Statement().AddTextParameter(parameter, 20);
}

void ErpLookup::PrepareByCode(ErrorTrap& trap, const std::function<std::string(contracts::ErpConnection&)>& text,
                              const std::string& parameter) {
  trap.Line(1);
  contracts::ErpStatement& st = Statement();
  if (st.Prepared()) return;
  trap.Line(2);
  st.ResetStatement();
  m_sText.clear();
  m_answers.Forget();
  trap.Line(3);
  Prepare(trap, text(*RequiredConnection()), parameter);
  trap.Line(5);
  // Marked last: if making the text throws, this is not reached.
  st.Prepared(true);
}

bool ErpLookup::Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code) {
  trap.Line(2);
  // Dropped first, so a miss or a throw further down cannot leave the previous code's row
  // readable.
  m_pValues = nullptr;
  contracts::LookupCache* cache = m_oConnection ? m_oConnection->Lookups() : nullptr;
  bool cleared = false;
  contracts::LookupCache::Table* table = m_answers.Use(cache, m_sText, &cleared);
  if (cleared) m_pFieldsFoundIn = nullptr;  // a new table may stand where the old one stood
  if (table != nullptr) {
    if (const auto* kept = m_answers.Find(code)) {
      // An entry without a row records an earlier miss, answered here without running the
      // statement.
      if (!*kept) return false;
      // kept until the connection is opened again or its look-ups cleared, long after this read
      m_pValues = &**kept;
      m_pNames = &table->Names();
      if (m_pFieldsFoundIn != m_pNames || m_nFieldsFoundIn != m_pNames->size()) FindFields(*m_pNames);
      return true;
    }
  }
  auto command = Statement().Command();
  command->Parameters(parameter).Value(code);
  trap.Line(3);
  auto recordset = command->Execute();
  trap.Line(4);
  if (recordset->Eof()) {
    trap.Line(5);
    recordset->Close();
    if (table != nullptr) m_answers.Keep(code, std::nullopt);
    return false;
  }
  // Names and values are copied out before the recordset is closed.
  m_aNames.clear();
  m_aValues.clear();
  for (int32_t i = 0; i < recordset->FieldCount(); ++i) {
    ado::Field& field = recordset->Fields(i);
    m_aNames.push_back(field.Name());
    m_aValues.push_back(field.Value());
  }
  recordset->Close();
  m_pValues = &m_aValues;
  m_pNames = &m_aNames;
  if (table != nullptr) {
    if (table->Names().empty()) table->Names(m_aNames);
    // The move empties m_aValues, so the row pointer has to change to the kept copy.
    m_pValues = &*m_answers.Keep(code, std::move(m_aValues));
    m_pNames = &table->Names();
  }
  FindFields(*m_pNames);
  return true;
}

// Fields "Code" and "Price" against names "PRICE", "code" give positions 1 and 0. With duplicate
// names the first wins; a field not found stays npos, which is never below the row's size, so
// Field ends in MissingField.
void ErpLookup::FindFields(const std::vector<std::string>& names) {
  m_aPositions.assign(m_aFields.size(), std::string::npos);
  for (size_t f = 0; f < m_aFields.size(); ++f) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (base::EqualsNoCase(names[i], m_aFields[f])) {
        m_aPositions[f] = i;
        break;
      }
    }
  }
  m_pFieldsFoundIn = &names;
  m_nFieldsFoundIn = names.size();
}

// With no current row the list in the message stays empty, since m_pNames is read only while
// m_pValues is set.
const com::Variant& ErpLookup::MissingField(size_t field) const {
  std::string list;
  if (m_pValues != nullptr) {
    for (const auto& n : *m_pNames) list += (list.empty() ? "" : ", ") + n;
  }
  throw com::Error(ado::adErr::ItemNotFound, "Recordset",
                   "Item cannot be found in the collection: no field named '" + std::string(m_aFields[field]) +
                       "' (fields: " + list + ")");
}

void ErpLookup::Close() {
  m_pValues = nullptr;
  m_aValues.clear();
}

}  // namespace OrvPriceListEx
