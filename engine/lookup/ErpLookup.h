#pragma once
// The mechanics the product and service readers share: the connection given last, the one
// statement that reads a row by its code, and the row of the last read. A code read once on an
// opening of the connection is answered from the connection's look-ups after that. Each reader keeps
// its own statement text, fields and error context; the steps here mark the reader's trap with
// the statement numbers they stand for, so its error context reads as if written out.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/contracts/LookupCache.h"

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
  // Statements 2 to 5 of a reader's ReadIt: binds the code to the parameter and runs the read,
  // unless the connection's look-ups hold the answer. True when a row came (its fields by
  // Field); false when none.
  bool Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code);
  // A column of the row of the last Seek that found one, by name in any case; fails as a
  // recordset does (adErr::ItemNotFound naming the field) for a column the statement lacks.
  // For the reader's use right after its Seek: the row is the connection's until it reopens.
  const com::Variant& Field(std::string_view name) const;
  // Lets go of the row.
  void Close();

 private:
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  std::shared_ptr<contracts::ErpStatement> m_oStatement;
  // The row of the last Seek: the one the connection keeps, else m_row.
  const contracts::LookupCache::Row* m_pRow = nullptr;
  contracts::LookupCache::Row m_row;
  mutable size_t m_nNextField = 0;  // where Field starts its search
};

}  // namespace OrvPriceListEx
