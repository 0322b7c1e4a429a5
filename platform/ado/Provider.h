#pragma once
// What a database provider offers the object layer (internal to platform/ado): compiling a
// statement, running it with parameter values, and reading its rows forward.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ado/Parameter.h"
#include "platform/com/Variant.h"

namespace ado::detail {

class Cursor {
 public:
  virtual ~Cursor() = default;
  // Names of the columns; none for a statement that gives no rows.
  virtual const std::vector<std::string>& ColumnNames() const = 0;
  // Fills values with the next row; false at the end.
  virtual bool Next(std::vector<com::Variant>& values) = 0;
  virtual int64_t RowsAffected() const = 0;
};

// The parameter values a compiled statement was given on its runs so far, by placeholder. A
// database keeps a statement's values from run to run, so only a value that changed since needs
// binding again: an insert run for every row of a list then binds only what differs between
// rows.
class BoundValues {
 public:
  // Whether placeholder i (from 0) holds the value the parameter has now.
  bool Holds(size_t i, const Parameter& parameter) const {
    return i < m_aVersions.size() && m_aVersions[i] == parameter.Version();
  }
  // Placeholder i has just been given the parameter's value.
  void Took(size_t i, const Parameter& parameter) {
    if (i >= m_aVersions.size()) m_aVersions.resize(i + 1, 0);
    m_aVersions[i] = parameter.Version();
  }

 private:
  std::vector<uint64_t> m_aVersions;  // 0: nothing known; versions start at 1
};

class ProviderStatement {
 public:
  virtual ~ProviderStatement() = default;
  virtual int32_t PlaceholderCount() const = 0;
  // Runs the statement with one value per placeholder, in order.
  virtual std::shared_ptr<Cursor> Execute(std::span<const std::shared_ptr<Parameter>> parameters) = 0;
  // The same, for a prepared command whose count of rows nobody asks for: a provider may only
  // send it (an insert inside a transaction, many at a time) and raise its failure at the next
  // thing done on the connection, at the latest at the commit.
  virtual std::shared_ptr<Cursor> Send(std::span<const std::shared_ptr<Parameter>> parameters) {
    return Execute(parameters);
  }
};

class Provider {
 public:
  Provider();
  virtual ~Provider() = default;
  virtual std::string Name() const = 0;
  // Compiles a statement written in the engine's dialect. Provider errors name the statement.
  virtual std::shared_ptr<ProviderStatement> Prepare(const std::string& sql) = 0;
  virtual void Begin() = 0;
  // A transaction that only reads and is always rolled back: it takes no lock for writing, so
  // others may write (and, where the database allows, commit) while it is open.
  virtual void BeginRead() { Begin(); }
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  // A number no other provider object of this process has had, so that a command can tell
  // whether its compiled statement belongs to this provider.
  uint64_t Id() const { return m_id; }
  int64_t StatementsCompiled() const { return m_lCompiled; }

 protected:
  void CountCompiled() { ++m_lCompiled; }

 private:
  uint64_t m_id;
  int64_t m_lCompiled = 0;
};

// The error a provider raises: adErr::ProviderFailed, the provider's message and, when given,
// the statement it was running.
[[noreturn]] void ThrowProviderError(const std::string& provider, const std::string& message,
                                     const std::string& sql = {});

// A date as both providers write it: "yyyy-mm-dd", followed by " hh:mm:ss" when it has a time.
std::string IsoDateText(const com::Date& date);

}  // namespace ado::detail
