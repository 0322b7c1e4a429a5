#pragma once
// One parameterised statement of a data class: its connection, text with "?" placeholders and
// parameters appended in placeholder order. Command() gives the database command, whose
// Parameters(name).Value the caller sets before Execute.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/contracts/ErpConnection.h"
#include "platform/com/Dispatch.h"

namespace ado {
class Command;
}

namespace contracts {

inline constexpr const char* kErpStatementProgId = "OrvData.ErpStatement";

class ErpStatement : public com::Dispatch {
 public:
  virtual void StatementConnection(std::shared_ptr<ErpConnection> connection) = 0;
  virtual std::shared_ptr<ErpConnection> StatementConnection() const = 0;
  virtual void CommandText(std::string text) = 0;
  virtual std::string CommandText() const = 0;
  // Text parameter of at most size characters (a longer value fails, naming the parameter).
  virtual void AddTextParameter(std::string name, int32_t size) = 0;
  virtual void AddNumberParameter(std::string name) = 0;  // double
  virtual void AddDateParameter(std::string name) = 0;
  // The command on the statement connection's AdoConnection, as it is at this call. Fails with
  // erpErr::NotConnected when no statement connection was given.
  virtual std::shared_ptr<ado::Command> Command() = 0;
  // A flag of the caller's: the text and parameters are in place.
  virtual bool Prepared() const = 0;
  virtual void Prepared(bool prepared) = 0;
  // Drops text and parameters and clears Prepared; the connection stays.
  virtual void ResetStatement() = 0;
};

}  // namespace contracts
