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

ErpLookup::ErpLookup() = default;
ErpLookup::~ErpLookup() = default;

std::shared_ptr<contracts::ErpConnection> ErpLookup::Connection() { return KeptErpConnection(m_oConnection); }

void ErpLookup::Connection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oConnection = std::move(connection);
  Statement().StatementConnection(m_oConnection);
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

void ErpLookup::PrepareByCode(ErrorTrap& trap, const std::function<std::string(contracts::ErpConnection&)>& text,
                              const std::string& parameter) {
  trap.Line(1);
  contracts::ErpStatement& st = Statement();
  if (st.Prepared()) return;
  trap.Line(2);
  st.ResetStatement();
  trap.Line(3);
  st.CommandText(text(*RequiredConnection()));
  trap.Line(4);
  st.AddTextParameter(parameter, 20);
  trap.Line(5);
  st.Prepared(true);
}

bool ErpLookup::Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code) {
  trap.Line(2);
  m_pRow = nullptr;
  auto command = Statement().Command();
  contracts::LookupCache* cache = m_oConnection ? m_oConnection->Lookups() : nullptr;
  if (cache != nullptr) {
    if (const auto* kept = cache->Find(command->CommandText(), code)) {
      if (!*kept) return false;
      m_pRow = &**kept;  // kept until the connection is opened again, long after this read
      return true;
    }
  }
  command->Parameters(parameter).Value(code);
  trap.Line(3);
  auto recordset = command->Execute();
  trap.Line(4);
  if (recordset->Eof()) {
    trap.Line(5);
    recordset->Close();
    if (cache != nullptr) cache->Keep(command->CommandText(), code, std::nullopt);
    return false;
  }
  m_row = contracts::LookupCache::Row();
  for (int32_t i = 0; i < recordset->FieldCount(); ++i) {
    ado::Field& field = recordset->Fields(i);
    m_row.names.push_back(field.Name());
    m_row.values.push_back(field.Value());
  }
  recordset->Close();
  m_pRow = &m_row;
  if (cache != nullptr) m_pRow = &*cache->Keep(command->CommandText(), code, std::move(m_row));
  return true;
}

const com::Variant& ErpLookup::Field(std::string_view name) const {
  static const contracts::LookupCache::Row kNone;
  const contracts::LookupCache::Row& row = m_pRow != nullptr ? *m_pRow : kNone;
  // Readers take the fields in the statement's order, whose columns each have a name of their own:
  // the search starts after the field found last.
  const size_t count = row.names.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t i = (m_nNextField + k) % count;
    if (base::EqualsNoCase(row.names[i], name)) {
      m_nNextField = i + 1;
      return row.values[i];
    }
  }
  std::string names;
  for (const auto& n : row.names) names += (names.empty() ? "" : ", ") + n;
  throw com::Error(
      ado::adErr::ItemNotFound, "Recordset",
      "Item cannot be found in the collection: no field named '" + std::string(name) + "' (fields: " + names + ")");
}

void ErpLookup::Close() {
  m_pRow = nullptr;
  m_row = contracts::LookupCache::Row();
}

}  // namespace OrvPriceListEx
