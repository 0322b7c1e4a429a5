/*
 * Keeps the connection, the MustExist setting, the look-up and the name from the last check
 * together, so one object can check many codes in turn.
 */
#pragma once
// Checks a code against a code table named by the caller (the currency table, for headers).

#include "components/orvdata/CodeLookup.h"
#include "engine/contracts/CurrencyChecker.h"

namespace orvdata {

class CurrencyChecker : public contracts::CurrencyChecker {
 public:
  std::string_view TypeName() const override { return "CurrencyChecker"; }
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) override {
    m_connection = std::move(connection);
  }
  void MustExist(bool mustExist) override { m_bMustExist = mustExist; }
  bool MustExist() const override { return m_bMustExist; }
  bool CheckCode(const std::string& table, const std::string& codeColumn, const std::string& code,
                 const std::string& nameColumn, const std::string& acceptedCode, const std::string& caption) override;
  std::string Name() const override { return m_sName; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<contracts::ErpConnection> m_connection;
  // Unknown codes raise an error unless the caller sets this to false.
  bool m_bMustExist = true;
  std::string m_sName;
  // Lives as long as the checker, so the statement it keeps serves the next check too.
  CodeLookup m_lookup;
};

}  // namespace orvdata
