#pragma once
// Finds one code in a table of the ERP with a bound parameter, keeping the compiled statement
// for the next look-up. The readers and checkers of this component share it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Variant.h"

namespace ado {
class Command;
}

namespace orvdata {

class CodeLookup {
 public:
  // The values of columns in the first row whose keyColumn equals code, or nullptr; they stay
  // valid until the next Find of this object. Table and column names must be plain identifiers
  // (erpErr::BadSetting otherwise); without a connection it fails with erpErr::NotConnected
  // naming what.
  const std::vector<com::Variant>* Find(const std::shared_ptr<contracts::ErpConnection>& connection,
                                        const std::string& table, const std::string& keyColumn,
                                        const std::vector<std::string>& columns, const std::string& code,
                                        const std::string& what);
  // Reads the rows of many codes ahead into the connection's look-ups, where Find with the same
  // table and columns looks (the key column first): a few statements instead of one per code.
  // Never fails; codes it does not find are left to Find.
  void ReadAhead(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& table,
                 const std::string& keyColumn, const std::vector<std::string>& columns,
                 const std::vector<std::string>& codes, const std::string& what);
  // The name column (trailing blanks cut, Null as "") of the account whose keyColumn equals
  // account; fails with notFound, "<kind> account <account> not found", when there is none.
  // The columns AccountName reads, for reading accounts ahead.
  static std::vector<std::string> AccountColumns(const std::string& keyColumn) { return {keyColumn, "name"}; }
  std::string AccountName(const std::shared_ptr<contracts::ErpConnection>& connection, const std::string& table,
                          const std::string& keyColumn, const std::string& account, const std::string& what,
                          int32_t notFound, const std::string& kind);

 private:
  // The statement's text for these names, made again only when they change.
  const std::string& Text(const std::string& table, const std::string& keyColumn,
                          const std::vector<std::string>& columns, const std::string& what);

  std::shared_ptr<ado::Command> m_command;
  // The statement of the last look-up and what it was made of: a checker asks the same each time.
  std::string m_sText;
  std::string m_sSelect;  // its columns and table
  std::string m_sTable;
  std::string m_sKeyColumn;
  std::vector<std::string> m_aColumns;
  // The row of the last Find when the connection keeps no look-ups.
  std::vector<com::Variant> m_row;
  // AccountColumns of the last AccountName, made once rather than for every account.
  std::vector<std::string> m_aAccountColumns;
};

}  // namespace orvdata
