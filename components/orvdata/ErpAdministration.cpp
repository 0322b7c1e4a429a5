/*
 * Passes each call on to ErpSchema, DemoData or Installation and keeps no state of its own.
 * Members offers the operations by name to late-bound callers and unpacks their arguments into the
 * typed methods; ConnectionArg stops a call without a usable connection before it reaches the
 * schema or the demo data.
 */
#include "components/orvdata/ErpAdministration.h"

#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "platform/ado/Connection.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {

// The connection a late-bound caller passed; fails with "Object variable or With block variable
// not set" (91) when it passed none or another object.
std::shared_ptr<ado::Connection> ConnectionArg(com::Args args) {
  // An argument of another kind comes back as a null pointer, which the test below turns into an
  // error; the shared pointer keeps the connection alive during the call.
  auto connection = com::Arg(args, 0, "Connection").As<ado::Connection>();
  if (!connection) {
    throw com::Error(com::vbErr::ObjectNotSet, "ErpAdministration",
                     "Object variable or With block variable not set: the argument Connection is not a connection");
  }
  return connection;
}

}  // namespace

bool ErpAdministration::SchemaExists(const std::shared_ptr<ado::Connection>& connection) {
  return ErpSchema::Exists(connection);
}

void ErpAdministration::CreateSchema(const std::shared_ptr<ado::Connection>& connection, bool replace,
                                     bool withDemoData) {
  // The demo load goes in as a callback, so that Create decides when it runs. The callback holds
  // references to this method's parameters and must be finished before the method returns; without
  // withDemoData it does nothing.
  ErpSchema::Create(connection, replace, [&] {
    if (withDemoData) DemoData::Load(connection);
  });
}

void ErpAdministration::LoadDemoData(const std::shared_ptr<ado::Connection>& connection) { DemoData::Load(connection); }

std::optional<contracts::ErpCompany> ErpAdministration::FindCompany(const std::string& name) {
  return Installation::FindCompany(name);
}

void ErpAdministration::AddCompany(const contracts::ErpCompany& company) { Installation::AddCompany(company); }

bool ErpAdministration::RemoveCompany(const std::string& name) { return Installation::RemoveCompany(name); }

void ErpAdministration::SetCurrentCompany(const std::string& name) { Installation::SetCurrentCompany(name); }

std::string ErpAdministration::EnsureAccessKey() { return Installation::EnsureAccessKey(); }

void ErpAdministration::UseCompanyForThisProcess(const contracts::ErpCompany& company) {
  Installation::UseForThisProcess(company);
}

// The table is built once, on the first call, and shared by all objects, so its handlers get the
// object as an argument and capture nothing.
const com::MemberTable& ErpAdministration::Members() const {
  // A company goes by name, description and connection string; FindCompany answers whether
  // one is configured (HasCompany), as a late-bound caller has no record type.
  static const auto table =
      com::DispatchTable<ErpAdministration>()
          .Method("SchemaExists", [](ErpAdministration& a,
                                     com::Args args) { return com::Variant(a.SchemaExists(ConnectionArg(args))); })
          .Method("CreateSchema",
                  [](ErpAdministration& a, com::Args args) {
                    // Only the connection is required: flags left out count as false, so replacing
                    // and demo data have to be asked for.
                    a.CreateSchema(ConnectionArg(args), com::OptArg(args, 1, false).ToBool(),
                                   com::OptArg(args, 2, false).ToBool());
                    // An empty Variant, since the handler has to return one even where the method
                    // itself returns nothing.
                    return com::Variant();
                  })
          .Method("LoadDemoData",
                  [](ErpAdministration& a, com::Args args) {
                    a.LoadDemoData(ConnectionArg(args));
                    return com::Variant();
                  })
          .Method("HasCompany",
                  [](ErpAdministration& a, com::Args args) {
                    return com::Variant(a.FindCompany(com::Arg(args, 0, "Name").ToString()).has_value());
                  })
          .Method("AddCompany",
                  [](ErpAdministration& a, com::Args args) {
                    // The braces fill ErpCompany by position, so the arguments must stay in the
                    // order of its fields: name, description, connection string.
                    a.AddCompany({com::Arg(args, 0, "Name").ToString(), com::Arg(args, 1, "Description").ToString(),
                                  com::Arg(args, 2, "ConnectionString").ToString()});
                    return com::Variant();
                  })
          .Method("RemoveCompany",
                  [](ErpAdministration& a, com::Args args) {
                    return com::Variant(a.RemoveCompany(com::Arg(args, 0, "Name").ToString()));
                  })
          .Method("SetCurrentCompany",
                  [](ErpAdministration& a, com::Args args) {
                    a.SetCurrentCompany(com::Arg(args, 0, "Name").ToString());
                    return com::Variant();
                  })
          .Method("EnsureAccessKey", &ErpAdministration::EnsureAccessKey)
          .Method("UseCompanyForThisProcess", [](ErpAdministration& a, com::Args args) {
            // Takes the same three arguments as AddCompany, but the company goes to
            // UseForThisProcess instead.
            a.UseCompanyForThisProcess({com::Arg(args, 0, "Name").ToString(),
                                        com::Arg(args, 1, "Description").ToString(),
                                        com::Arg(args, 2, "ConnectionString").ToString()});
            return com::Variant();
          });
  return table;
}

}  // namespace orvdata
