/*
 * Runs a pick list's query and copies the whole result into memory. The constructor settles that
 * the connection is there and of the right kind, so the other methods use it without checking.
 * Read makes a new command for each call and closes the recordset before it returns, so the rows
 * do not depend on it.
 */
#include "components/common/ErpQuery.h"

#include <algorithm>

#include "engine/contracts/ErpConnection.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace common {

ErpQuery::ErpQuery(const com::ObjectRef& connection, std::string browser) {
  if (!connection) {
    throw com::Error(com::vbErr::ObjectNotSet, browser,
                     "Object variable or With block variable not set (the " + browser + " has no connection)");
  }
  // The cast shares ownership, so the connection lives at least as long as this query; an object
  // of another class gives null.
  m_oConnection = std::dynamic_pointer_cast<contracts::ErpConnection>(connection);
  if (!m_oConnection) {
    throw com::Error(com::vbErr::TypeMismatch, browser,
                     "Type mismatch: the " + browser + " was given a " + std::string(connection->TypeName()) +
                         ", not an ERP connection");
  }
}

contracts::ErpTableNames& ErpQuery::TableNames() const { return *m_oConnection->TableNames(); }

ErpQuery::Rows ErpQuery::Read(const std::string& sql, const std::vector<Text>& texts,
                              const std::vector<size_t>& codes) const {
  auto command = std::make_shared<ado::Command>();
  command->ActiveConnection(m_oConnection->AdoConnection());
  command->CommandText(sql);
  int32_t i = 0;
  for (const Text& text : texts) {
    // The counter rises before use, so two texts become p1 and p2.
    command->AppendParameter(
        command->CreateParameter("p" + std::to_string(++i), ado::adVarChar, text.size, com::Variant(text.value)));
  }
  auto rs = command->Execute();
  Rows rows;
  while (!rs->Eof()) {
    std::vector<com::Variant> row;
    for (int32_t c = 0; c < rs->FieldCount(); ++c) {
      com::Variant value = rs->Fields(c).Value();
      const bool code = std::find(codes.begin(), codes.end(), static_cast<size_t>(c)) != codes.end();
      // Null or a number in a code column passes unchanged. "C01  " becomes "C01", while leading
      // blanks stay.
      if (code && value.IsString()) value = com::Variant(std::string(base::TrimRight(value.ToString(), " ")));
      row.push_back(std::move(value));
    }
    rows.push_back(std::move(row));
    rs->MoveNext();
  }
  rs->Close();
  return rows;
}

}  // namespace common
