#pragma once
// The connection provider: one ERP connection, opened on the installation's current company.

#include <memory>

#include "components/orvdata/ErpConnection.h"
#include "engine/contracts/ErpConnectionProvider.h"

namespace orvdata {

class ErpConnectionProvider : public contracts::ErpConnectionProvider {
 public:
  std::string_view TypeName() const override { return "ErpConnectionProvider"; }

  std::shared_ptr<contracts::ErpConnection> Connection() override { return Concrete(); }
  std::shared_ptr<contracts::ErpConnection> Connect() override;
  bool ChangeConnection() override;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<ErpConnection> Concrete();
  std::shared_ptr<ErpConnection> m_connection;
};

}  // namespace orvdata
