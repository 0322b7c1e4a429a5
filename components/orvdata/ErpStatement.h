/*
 * Declares the statement object that data classes fill with text and parameters and then ask for a
 * command. The definitions and the command exist side by side: the first are the lasting
 * description, the second is made from them when first needed.
 */
#pragma once
// One parameterised statement of a data class, on the database command of its connection.

#include <memory>
#include <string>
#include <vector>

#include "engine/contracts/ErpStatement.h"

namespace orvdata {

class ErpStatement : public contracts::ErpStatement {
 public:
  std::string_view TypeName() const override { return "ErpStatement"; }

  // Only stores the connection; a command already built moves to it at the next Command call.
  void StatementConnection(std::shared_ptr<contracts::ErpConnection> connection) override {
    m_connection = std::move(connection);
  }
  std::shared_ptr<contracts::ErpConnection> StatementConnection() const override { return m_connection; }
  void CommandText(std::string text) override;
  std::string CommandText() const override { return m_sCommandText; }
  void AddTextParameter(std::string name, int32_t size) override;
  void AddNumberParameter(std::string name) override;
  void AddDateParameter(std::string name) override;
  std::shared_ptr<ado::Command> Command() override;
  bool Prepared() const override { return m_bPrepared; }
  void Prepared(bool prepared) override { m_bPrepared = prepared; }
  void ResetStatement() override;

 protected:
  const com::MemberTable& Members() const override;

 private:
  struct ParameterDefinition {
    std::string name;
    int32_t type;
    // Used for text parameters; number and date parameters pass 0.
    int32_t size;
  };
  void Add(ParameterDefinition definition);

  std::shared_ptr<contracts::ErpConnection> m_connection;
  std::string m_sCommandText;
  std::vector<ParameterDefinition> m_aParameters;
  // Null until the first Command call and again after ResetStatement.
  std::shared_ptr<ado::Command> m_command;
  // A flag for the caller: Command does not read it, and ResetStatement clears it.
  bool m_bPrepared = false;
};

}  // namespace orvdata
