#pragma once
// The mechanics the product and service readers share: the connection given last, the one
// statement that reads a row by its code, and the row of the last read. A code read once on an
// opening of the connection is answered from the connection's look-ups after that. Each reader keeps
// its own statement text, fields and error context; the steps here mark the reader's trap with
// the statement numbers they stand for, so its error context reads as if written out.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contracts/LookupCache.h"

namespace contracts {
class ErpConnection;
class ErpStatement;
}  // namespace contracts

namespace OrvPriceListEx {

class ErrorTrap;

class ErpLookup {
 public:
  // fields: the names of the columns the reader takes from a row (in any case), which Field
  // numbers from 0; they must outlive the lookup (the reader's constants).
  explicit ErpLookup(std::span<const std::string_view> fields);
  ~ErpLookup();

  // The connection given last; without one a new, unopened connection is created and kept.
  std::shared_ptr<contracts::ErpConnection> Connection();
  // Keeps the connection and gives it to the statement.
  void Connection(std::shared_ptr<contracts::ErpConnection> connection);
  // The connection; fails with "Object variable or With block variable not set" (91) when
  // there is none.
  std::shared_ptr<contracts::ErpConnection> RequiredConnection();
  // The statement, created on first use. Its text and parameter are given through Prepare.
  contracts::ErpStatement& Statement();
  // The text the statement was given last.
  const std::string& Text() const { return m_sText; }

  // Statements 3 and 4 of a reader's PrepareReadStatement: gives the statement its text and the
  // code parameter (20 characters).
  void Prepare(ErrorTrap& trap, std::string text, const std::string& parameter);
  // Statements 1 to 5 of a service reader's PrepareReadStatement: unless the statement is
  // prepared, resets it, gives it the text made for the connection and the code parameter, and
  // marks it prepared.
  void PrepareByCode(ErrorTrap& trap, const std::function<std::string(contracts::ErpConnection&)>& text,
                     const std::string& parameter);
  // Statements 2 to 5 of a reader's ReadIt: binds the code to the parameter and runs the read,
  // unless the connection's look-ups hold the answer. True when a row came (its fields by
  // Field); false when none.
  bool Seek(ErrorTrap& trap, const std::string& parameter, const std::string& code);
  // The reader's field number `field` of the row of the last Seek that found one; fails as a
  // recordset does (adErr::ItemNotFound naming the field) for a column the statement lacks.
  // For the reader's use right after its Seek: the row is the connection's until it reopens.
  const com::Variant& Field(size_t field) const {
    const size_t at = m_aPositions[field];
    return m_pValues != nullptr && at < m_pValues->size() ? (*m_pValues)[at] : MissingField(field);
  }
  // Lets go of the row.
  void Close();

 private:
  // Where in the row's names each of the reader's fields stands: found once for the names of a
  // statement's rows, not for every field of every row.
  void FindFields(const std::vector<std::string>& names);
  [[noreturn]] const com::Variant& MissingField(size_t field) const;

  std::span<const std::string_view> m_aFields;
  std::shared_ptr<contracts::ErpConnection> m_oConnection;
  std::shared_ptr<contracts::ErpStatement> m_oStatement;
  std::string m_sText;
  contracts::LookupCache::Handle m_answers;
  // The row of the last Seek: one the connection keeps, else the one read into m_aValues.
  const std::vector<com::Variant>* m_pValues = nullptr;
  const std::vector<std::string>* m_pNames = nullptr;
  std::vector<com::Variant> m_aValues;
  std::vector<std::string> m_aNames;
  // The positions of the reader's fields in the names they were found for (a table's names are
  // only ever filled once, from none).
  const std::vector<std::string>* m_pFieldsFoundIn = nullptr;
  size_t m_nFieldsFoundIn = 0;
  std::vector<size_t> m_aPositions;
};

}  // namespace OrvPriceListEx
