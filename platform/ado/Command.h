#pragma once
// A statement with "?" placeholders and its parameters, appended in placeholder order. The
// statement is compiled on its first execution and kept while its text and connection stay the
// same, so a command executed many times is compiled once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/NameMatch.h"
#include "platform/ado/Parameter.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace ado {

namespace detail {
class ProviderStatement;
}
class Connection;
class Recordset;

class Command : public com::Dispatch {
 public:
  Command();
  ~Command() override;
  std::string_view TypeName() const override { return "Command"; }

  void ActiveConnection(std::shared_ptr<Connection> connection);
  const std::shared_ptr<Connection>& ActiveConnection() const { return m_connection; }
  void CommandText(std::string text);
  const std::string& CommandText() const { return m_sCommandText; }
  // Kept for callers that set it; every command keeps its compiled statement either way.
  void Prepared(bool prepared) { m_bPrepared = prepared; }
  bool Prepared() const { return m_bPrepared; }

  // A new parameter (not yet appended); type is adVarChar, adDouble, adDate or adInteger.
  std::shared_ptr<Parameter> CreateParameter(std::string name, int32_t type, int32_t size = 0, com::Variant value = {});
  void AppendParameter(std::shared_ptr<Parameter> parameter);
  // The parameter of that name (any case) or position from 0; fails with adErr::ItemNotFound
  // (3265) naming it.
  // Asked for every parameter of every execution, mostly in their order: the one after the one
  // found last, and one by position, are found inline.
  Parameter& Parameters(std::string_view name) {
    const size_t next = m_lastFound + 1;
    if (next < m_aParameters.size() && SameName(m_aParameters[next]->Name(), name)) {
      m_lastFound = next;
      return *m_aParameters[next];
    }
    return FindParameter(name);
  }
  Parameter& Parameters(int32_t index) {
    if (index < 0 || index >= ParameterCount()) ThrowNoParameter(index);
    return *m_aParameters[static_cast<size_t>(index)];
  }
  int32_t ParameterCount() const { return static_cast<int32_t>(m_aParameters.size()); }

  // Runs the statement with the parameters' values. Fails with adErr::ConnectionNotOpen without
  // an open connection, with adErr::InvalidArgument when the number of parameters differs from
  // the placeholders, and with adErr::ProviderFailed for provider errors (the message and the
  // statement text in the description). Returns an open recordset for a statement that gives
  // rows, a closed one otherwise.
  std::shared_ptr<Recordset> Execute(int64_t* recordsAffected = nullptr);

 protected:
  const com::MemberTable& Members() const override;

 private:
  Parameter& FindParameter(std::string_view name);
  [[noreturn]] void ThrowNoParameter(int32_t index) const;

  std::shared_ptr<Connection> m_connection;
  std::string m_sCommandText;
  bool m_bPrepared = false;
  std::vector<std::shared_ptr<Parameter>> m_aParameters;
  std::shared_ptr<detail::ProviderStatement> m_statement;  // compiled for m_compiledFor
  const void* m_compiledFor = nullptr;
  int64_t m_compiledGeneration = -1;
  size_t m_lastFound = static_cast<size_t>(-1);
  std::shared_ptr<Recordset> m_closed;
  // The recordset given back last, kept for the next run: a look-up run many times then makes
  // no recordset and no fields each time.
  struct Spare;
  std::shared_ptr<Spare> m_spare;
};

}  // namespace ado
