#pragma once
// Finds one code in a table of the ERP with a bound parameter, keeping the compiled statement
// for the next look-up. The readers and checkers of this component share it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/LookupCache.h"
#include "platform/com/Variant.h"

namespace ado {
class Command;
}

namespace orvdata {

class CodeLookup {
 public:
  // Which of the connection's table names a look-up reads.
  using TableName = std::string (contracts::ErpTableNames::*)() const;

  // A look-up whose table and columns every Find gives.
  CodeLookup() = default;
  // A look-up of keyColumn in the table that the connection's table names give, reading
  // columns (keyColumn first, so that codes can be read ahead); what names it in errors.
  CodeLookup(TableName table, std::string keyColumn, std::vector<std::string> columns, std::string what);

  // The values of columns in the first row whose keyColumn equals code, or nullptr; they stay
  // valid until the next Find of this object. Table and column names must be plain identifiers
  // (erpErr::BadSetting otherwise); without a connection it fails with erpErr::NotConnected
  // naming what.
  const std::vector<com::Variant>* Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                        const std::string& table, const std::string& keyColumn,
                                        const std::vector<std::string>& columns, const std::string& code,
                                        const std::string& what);
  // The same for the table and columns given at construction. The table's name is asked of the
  // connection once for each opening of it (its look-ups are cleared with each).
  const std::vector<com::Variant>* Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                        const std::string& code);
  // Reads the rows of many codes ahead into the connection's look-ups, where Find looks: a few
  // statements instead of one per code. Never fails; codes it does not find are left to Find.
  void ReadAhead(const std::shared_ptr<contracts::ErpConnection>& connection, const std::vector<std::string>& codes);
  // The second column (the name: trailing blanks cut, Null as "") of the account whose key
  // column equals account, into name; fails with notFound, "<kind> account <account> not
  // found", when there is none.
  void AccountName(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& account,
                   int32_t notFound, const std::string& kind, std::string& name);

 private:
  // Makes the statement's text for these names, unless it is made for them already.
  void Define(const std::string& table, const std::string& keyColumn, const std::vector<std::string>& columns,
              const std::string& what);
  // Defines the statement on the table the connection names, unless it is defined on it for the
  // connection's look-ups as they stand.
  void DefineFor(const std::shared_ptr<contracts::ErpConnection>& connection, contracts::LookupCache* cache);
  const std::vector<com::Variant>* FindDefined(contracts::ErpConnection& connection, contracts::LookupCache* cache,
                                               const std::string& code);

  // The table and columns given at construction.
  TableName m_tableName = nullptr;
  std::string m_sOwnKeyColumn;
  std::vector<std::string> m_aOwnColumns;
  std::string m_sWhat;
  std::shared_ptr<ado::Command> m_command;
  // The statement of the last look-up and what it was made of: a checker asks the same each time.
  std::string m_sText;
  std::string m_sSelect;  // its columns and table
  std::string m_sTable;
  std::string m_sKeyColumn;
  std::vector<std::string> m_aColumns;
  // The connection whose table names m_sTable came from.
  std::shared_ptr<contracts::ErpConnection> m_namesOf;
  contracts::LookupCache::Handle m_answers;
  // The row of the last Find when the connection keeps no look-ups.
  std::vector<com::Variant> m_row;
};

}  // namespace orvdata
