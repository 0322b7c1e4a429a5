#pragma once
// The component's administration of company databases and installation settings, for the
// programs that set up an installation: the schema, the demo company and the installation's
// companies, each done by ErpSchema, DemoData and Installation.

#include "engine/contracts/ErpAdministration.h"

namespace orvdata {

class ErpAdministration : public contracts::ErpAdministration {
 public:
  std::string_view TypeName() const override { return "ErpAdministration"; }

  bool SchemaExists(const std::shared_ptr<ado::Connection>& connection) override;
  void CreateSchema(const std::shared_ptr<ado::Connection>& connection, bool replace, bool withDemoData) override;
  void LoadDemoData(const std::shared_ptr<ado::Connection>& connection) override;
  std::optional<contracts::ErpCompany> FindCompany(const std::string& name) override;
  void AddCompany(const contracts::ErpCompany& company) override;
  bool RemoveCompany(const std::string& name) override;
  void SetCurrentCompany(const std::string& name) override;
  std::string EnsureAccessKey() override;
  void UseCompanyForThisProcess(const contracts::ErpCompany& company) override;

 protected:
  const com::MemberTable& Members() const override;
};

}  // namespace orvdata
