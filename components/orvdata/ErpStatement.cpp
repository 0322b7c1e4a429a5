/*
 * Collects a statement's text and parameter definitions and turns them into a database command on
 * demand. The definitions are kept here as well as on the command, so both can be given before a
 * connection is set. Command builds the object at its first call and hands out the same one until
 * ResetStatement; later changes to text or parameters go to both places.
 */
#include "components/orvdata/ErpStatement.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/com/Error.h"

namespace orvdata {

void ErpStatement::CommandText(std::string text) {
  m_sCommandText = std::move(text);
  if (m_command) m_command->CommandText(m_sCommandText);
}

// The command's parameter is created first, because the push_back moves the definition's name
// away.
void ErpStatement::Add(ParameterDefinition definition) {
  if (m_command)
    m_command->AppendParameter(m_command->CreateParameter(definition.name, definition.type, definition.size));
  m_aParameters.push_back(std::move(definition));
}

void ErpStatement::AddTextParameter(std::string name, int32_t size) { Add({std::move(name), ado::adVarChar, size}); }
void ErpStatement::AddNumberParameter(std::string name) { Add({std::move(name), ado::adDouble, 0}); }
void ErpStatement::AddDateParameter(std::string name) { Add({std::move(name), ado::adDate, 0}); }

std::shared_ptr<ado::Command> ErpStatement::Command() {
  if (!m_connection) {
    throw com::Error(contracts::erpErr::NotConnected, "ErpStatement",
                     "The statement has no connection (StatementConnection not set): " + m_sCommandText);
  }
  if (!m_command) {
    m_command = std::make_shared<ado::Command>();
    m_command->CommandText(m_sCommandText);
    // Added in the order they were defined, so a command built late has the same parameters as one
    // that received them one by one.
    for (const ParameterDefinition& p : m_aParameters) {
      m_command->AppendParameter(m_command->CreateParameter(p.name, p.type, p.size));
    }
  }
  // Set at every call, not just when the command is built, so a changed StatementConnection or a
  // reopened database is picked up.
  m_command->ActiveConnection(m_connection->AdoConnection());
  m_command->Prepared(true);
  return m_command;
}

// The connection is kept, so new text and parameters can follow at once. A caller still holding
// the old command keeps that object; the next Command call builds another.
void ErpStatement::ResetStatement() {
  m_sCommandText.clear();
  m_aParameters.clear();
  m_command.reset();
  m_bPrepared = false;
}

const com::MemberTable& ErpStatement::Members() const {
  static const auto table =
      com::DispatchTable<ErpStatement>()
          .Set("StatementConnection", &ErpStatement::StatementConnection)
          .Get("StatementConnection", &ErpStatement::StatementConnection)
          .Let("CommandText", &ErpStatement::CommandText)
          .Get("CommandText", &ErpStatement::CommandText)
          .Method("AddTextParameter",
                  [](ErpStatement& s, com::Args a) {
                    s.AddTextParameter(com::Arg(a, 0, "Name").ToString(), com::Arg(a, 1, "Size").ToLong());
                    return com::Variant();
                  })
          .Method("AddNumberParameter",
                  [](ErpStatement& s, com::Args a) {
                    s.AddNumberParameter(com::Arg(a, 0, "Name").ToString());
                    return com::Variant();
                  })
          .Method("AddDateParameter",
                  [](ErpStatement& s, com::Args a) {
                    s.AddDateParameter(com::Arg(a, 0, "Name").ToString());
                    return com::Variant();
                  })
          .Get("Command", [](ErpStatement& s, com::Args) { return com::Variant(s.Command()); })
          .Property("Prepared", &ErpStatement::Prepared, &ErpStatement::Prepared)
          .Method("ResetStatement", &ErpStatement::ResetStatement);
  return table;
}

}  // namespace orvdata
