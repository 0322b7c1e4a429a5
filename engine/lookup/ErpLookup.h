#pragma once
// The mechanics the product and service readers share: the connection given last, the one
// statement that reads a row by its code, and the recordset of the last read. Each reader keeps
// its own statement text, fields and error context; the steps here mark the reader's trap with
// the statement numbers they stand for, so its error context reads as if written out.

#include <functional>
#include <memory>
#include <string>

namespace ado {
class Recordset;
}
namespace contracts {
class ErpConnection;
class ErpStatement;
}  // namespace contracts

namespace OrvPriceListEx {

class ErrorTrap;

class ErpLookup {
 public:
  ErpLookup();
  ~ErpLookup();

  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> Connection();
  // Keeps the connection and gives it to the statement.
  void Connection(std::shared_ptr<contracts::ErpConnection> connection);
  // The connection; fails with "Object variable or With block variable not set" (91) when
  // there is none.
  std::shared_ptr<contracts::ErpConnection> RequiredConnection();
  // The statement, created on first use.
  contracts::ErpStatement& Statement();

  // Statements 1 to 5 of a service reader's PrepareReadStatement: unless the statement is
  // prepared, resets it, gives it the text made for the connection and the code parameter (20
  // characters), and marks it prepared.
  void PrepareByCode(ErrorTrap& trap, const std::function<std::string(contracts::ErpConnection&)>& text,
                     const std::string& parameter);
  // Statements 2 to 5 of a reader's ReadIt: binds the code to the parameter and runs the read.
  // True when a row came (its fields in Row()); false, the recordset closed, when none.
  bool Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code);
  // The row of the last Seek that found one.
  ado::Recordset& Row();
  void Close();

 private:
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  std::shared_ptr<contracts::ErpStatement> m_oStatement;
  std::shared_ptr<ado::Recordset> m_oRecordset;
};

}  // namespace OrvPriceListEx
