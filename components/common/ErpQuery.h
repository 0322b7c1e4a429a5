#pragma once
// The reading side the pick lists share: one parameterised query on the ERP connection a
// browser was given, its rows as values, codes with their trailing blanks removed as the ERP's
// codes are read back. Table names come from the connection's TableNames.

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Variant.h"

namespace contracts {
class ErpConnection;
class ErpTableNames;
}  // namespace contracts

namespace common {

class ErpQuery {
 public:
  struct Text {
    std::string value;
    int32_t size;  // the column's width in characters
  };
  using Rows = std::vector<std::vector<com::Variant>>;

  // Fails with "Object variable or With block variable not set" (91) naming `browser` when no
  // connection was given, and with a type mismatch (13) when the object is not an ERP
  // connection.
  ErpQuery(const com::ObjectRef& connection, std::string browser);

  contracts::ErpConnection& Connection() const { return *m_oConnection; }
  contracts::ErpTableNames& TableNames() const;

  // The rows of `sql`, its "?" placeholders bound in order to `texts`. Text values of the
  // columns listed in `codes` (from 0) lose their trailing blanks. Errors of the database reach
  // the caller.
  Rows Read(const std::string& sql, const std::vector<Text>& texts, const std::vector<size_t>& codes) const;

 private:
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
};

}  // namespace common
