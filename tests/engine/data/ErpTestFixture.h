#pragma once
// A company database of its own for one test, on either provider, with the ERP schema made by
// the ERP component's own code and the component registered, so that the engine's data classes
// create their statements by ProgID as they do in the running system. Also two doubles:
// a connection that wraps the real one but reports another database kind or cost kind, and a
// statement that records every text it is asked to run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/orvdata/ErpConnection.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/ErpStatement.h"
#include "engine/contracts/ErpStatement.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ClassRegistry.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/TempHome.h"

namespace testsupport {

// Settings that report another cost kind; everything else as the real ones.
class CostKindSettings : public contracts::ErpSettings {
 public:
  CostKindSettings(std::shared_ptr<contracts::ErpSettings> inner, std::string kind)
      : m_inner(std::move(inner)), m_kind(std::move(kind)) {}
  std::string_view TypeName() const override { return "CostKindSettings"; }
  int16_t StockValueDecimals() const override { return m_inner->StockValueDecimals(); }
  std::string StockCostKind() const override { return m_kind; }
  int32_t SopProductCheck() const override { return m_inner->SopProductCheck(); }
  int32_t PopProductCheck() const override { return m_inner->PopProductCheck(); }
  std::string CurrencyCheckText1() const override { return m_inner->CurrencyCheckText1(); }
  std::string CurrencyCheckText2() const override { return m_inner->CurrencyCheckText2(); }
  std::string CurrencyCheckText3() const override { return m_inner->CurrencyCheckText3(); }
  std::string CurrencyCheckText4() const override { return m_inner->CurrencyCheckText4(); }

 private:
  std::shared_ptr<contracts::ErpSettings> m_inner;
  std::string m_kind;
};

// The real connection, but with another database kind and, when given, another cost kind.
class WrappedConnection : public contracts::ErpConnection {
 public:
  WrappedConnection(std::shared_ptr<contracts::ErpConnection> inner, int32_t kind, std::string costKind = {})
      : m_inner(std::move(inner)), m_kind(kind), m_costKind(std::move(costKind)) {}
  std::string_view TypeName() const override { return "WrappedConnection"; }
  void AccessKey(std::string key) override { m_inner->AccessKey(std::move(key)); }
  int32_t DatabaseKind() const override { return m_kind; }
  std::shared_ptr<contracts::ErpTableNames> TableNames() override { return m_inner->TableNames(); }
  std::shared_ptr<contracts::ErpSettings> Settings() override {
    if (m_costKind.empty()) return m_inner->Settings();
    return std::make_shared<CostKindSettings>(m_inner->Settings(), m_costKind);
  }
  std::shared_ptr<ado::Connection> AdoConnection() override { return m_inner->AdoConnection(); }
  std::string DbText(std::string_view text) const override { return m_inner->DbText(text); }
  com::Variant DbDate(com::Date date) const override { return m_inner->DbDate(date); }
  bool IsConnected() const override { return m_inner->IsConnected(); }

 private:
  std::shared_ptr<contracts::ErpConnection> m_inner;
  int32_t m_kind;
  std::string m_costKind;
};

// The component's statement, recording each text when its command is asked for (that is, each
// time the statement is about to run) and each text that is set.
struct StatementLog {
  std::vector<std::string> texts_set;
  std::vector<std::string> texts_run;
};

class RecordingStatement : public contracts::ErpStatement {
 public:
  explicit RecordingStatement(std::shared_ptr<StatementLog> log) : m_log(std::move(log)) {}
  std::string_view TypeName() const override { return "RecordingStatement"; }
  void StatementConnection(std::shared_ptr<contracts::ErpConnection> c) override { m_inner.StatementConnection(c); }
  std::shared_ptr<contracts::ErpConnection> StatementConnection() const override {
    return m_inner.StatementConnection();
  }
  void CommandText(std::string text) override {
    m_log->texts_set.push_back(text);
    m_inner.CommandText(std::move(text));
  }
  std::string CommandText() const override { return m_inner.CommandText(); }
  void AddTextParameter(std::string name, int32_t size) override { m_inner.AddTextParameter(std::move(name), size); }
  void AddNumberParameter(std::string name) override { m_inner.AddNumberParameter(std::move(name)); }
  void AddDateParameter(std::string name) override { m_inner.AddDateParameter(std::move(name)); }
  std::shared_ptr<ado::Command> Command() override {
    m_log->texts_run.push_back(m_inner.CommandText());
    return m_inner.Command();
  }
  bool Prepared() const override { return m_inner.Prepared(); }
  void Prepared(bool prepared) override { m_inner.Prepared(prepared); }
  void ResetStatement() override { m_inner.ResetStatement(); }

 private:
  std::shared_ptr<StatementLog> m_log;
  orvdata::ErpStatement m_inner;
};

class ErpFixture : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    com::ClassRegistry::RegisterServer(std::string(PRICESHEET_BINARY_DIR) + "/lib/OrvData.so");
    m_ado = Db().Open();
    orvdata::ErpSchema::Create(m_ado);
    m_erp = Connect();
  }

  // A new ERP connection on the test database.
  std::shared_ptr<orvdata::ErpConnection> Connect() {
    auto erp = std::make_shared<orvdata::ErpConnection>();
    erp->OpenDirect(Db().ConnectionString());
    return erp;
  }

  // Runs a statement with text values bound in order (Empty for SQL NULL).
  void Exec(const std::string& sql, const std::vector<com::Variant>& values = {}) {
    auto command = std::make_shared<ado::Command>();
    command->ActiveConnection(m_ado);
    command->CommandText(sql);
    int i = 0;
    for (const auto& v : values) {
      const int32_t type = v.IfDouble() ? ado::adDouble : v.IfDate() ? ado::adDate : ado::adVarChar;
      command->AppendParameter(command->CreateParameter("p" + std::to_string(i++), type, 0, v));
    }
    command->Execute();
  }

  // The rows of a query, each value as text ("NULL" for SQL NULL).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    auto rs = m_ado->Execute(sql);
    while (!rs->Eof()) {
      std::vector<std::string> row;
      for (int32_t i = 0; i < rs->FieldCount(); ++i) {
        const com::Variant& v = rs->Fields(i).Value();
        row.push_back(v.IsNull() ? "NULL" : v.IfDate() ? v.IfDate()->ToIso() : v.ToString());
      }
      rows.push_back(std::move(row));
      rs->MoveNext();
    }
    return rows;
  }

  // Puts a recording statement under the component's ProgID while the returned guard lives.
  std::unique_ptr<com::ClassRegistry::Override> RecordStatements(std::shared_ptr<StatementLog> log) {
    return std::make_unique<com::ClassRegistry::Override>(contracts::kErpStatementProgId,
                                                          [log] { return std::make_shared<RecordingStatement>(log); });
  }

  TempHome m_home;
  std::shared_ptr<ado::Connection> m_ado;
  std::shared_ptr<orvdata::ErpConnection> m_erp;
};

}  // namespace testsupport
