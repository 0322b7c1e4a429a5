/*
 * Keeps the installation's company databases, the choice of the current one and the ERP access key
 * in the registry store. Each company is a subkey of Companies holding ConnectionString and
 * Description, and the current company is stored by name and looked up again at each use. Names
 * and connection strings are checked before they are written. UseForThisProcess sets the same
 * values as transient texts instead.
 */
#include "components/orvdata/Installation.h"

#include <cctype>
#include <random>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"

namespace orvdata {
namespace {

using contracts::kErpInstallationKey;

std::string CompaniesKey() { return std::string(kErpInstallationKey) + "\\Companies"; }
std::string CompanyKey(std::string_view name) { return CompaniesKey() + "\\" + std::string(name); }

// The name becomes part of a key path, so a backslash must not get through: "a\b" would address a
// key one level deeper.
void CheckName(std::string_view name) {
  bool ok = !name.empty() && name.size() <= 64;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_' && c != '.') ok = false;
  }
  if (!ok) {
    throw com::Error(contracts::erpErr::BadSetting, "Installation",
                     "The company name \"" + std::string(name) +
                         "\" may hold only letters, digits, spaces, \"-\", \"_\" and \".\" (1 to 64 characters)");
  }
}

}  // namespace

std::string MaskedConnectionString(const Company& company) {
  try {
    return ado::ConnectionString::Parse(company.connectionString).Masked();
  } catch (const com::Error&) {
    // A fixed text stands in for a string that cannot be parsed, since its password could not be
    // found and masked.
    return "(a connection string that cannot be read)";
  }
}

std::optional<std::string> Installation::AccessKey() {
  auto key = registry::Store::Current().GetText(kErpInstallationKey, contracts::kErpAccessKeyValue);
  // An empty stored value counts as no key, so EnsureAccessKey then makes a new one.
  if (key && key->empty()) return std::nullopt;
  return key;
}

namespace {

std::string NewAccessKey() {
  // Leaves out I, O, l, 0 and 1, which are easily mistaken for one another when read or typed.
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device device;
  // Both bounds are inclusive and sizeof counts the terminating zero: with 57 characters it is 58,
  // so the last index is 56.
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string key;
  // The length has to stay at 12, the only one SetAccessKey accepts.
  for (int i = 0; i < 12; ++i) key += kAlphabet[pick(device)];
  return key;
}

}  // namespace

// An existing key is returned unchanged, so repeated calls give the same key.
std::string Installation::EnsureAccessKey() {
  if (auto key = AccessKey()) return *key;
  std::string key = NewAccessKey();
  SetAccessKey(key);
  return key;
}

void Installation::SetAccessKey(std::string_view key) {
  if (key.size() != 12) {
    throw com::Error(contracts::erpErr::BadSetting, "Installation",
                     "The ERP access key must have 12 characters; the one given has " + std::to_string(key.size()));
  }
  registry::Store::Current().SetText(kErpInstallationKey, contracts::kErpAccessKeyValue, key);
}

namespace {

void CheckCompany(const Company& company) {
  CheckName(company.name);
  const ado::ConnectionString parsed = ado::ConnectionString::Parse(company.connectionString);
  // A string without a Provider is refused here, before it is stored, and not first when the
  // company is opened. The message shows the masked form.
  if (!parsed.Get("Provider")) {
    throw com::Error(contracts::erpErr::BadSetting, "Installation",
                     "The connection string of company " + company.name + " names no Provider: " + parsed.Masked());
  }
}

}  // namespace

// Both checks come before the first write, so a refused company leaves no half-written key. There
// is no test for an existing name: its values are written again.
void Installation::AddCompany(const Company& company) {
  CheckCompany(company);
  auto& store = registry::Store::Current();
  store.SetText(CompanyKey(company.name), "ConnectionString", company.connectionString);
  store.SetText(CompanyKey(company.name), "Description", company.description);
}

bool Installation::RemoveCompany(std::string_view name) {
  // An empty name would make the path end at the Companies key itself, so it must be refused
  // before the delete.
  CheckName(name);
  return registry::Store::Current().DeleteKey(CompanyKey(name));
}

std::optional<Company> Installation::FindCompany(std::string_view name) {
  auto& store = registry::Store::Current();
  auto cs = store.GetText(CompanyKey(name), "ConnectionString");
  // The connection string decides whether a company exists; a missing description merely reads as
  // empty.
  if (!cs) return std::nullopt;
  return Company{std::string(name), store.GetText(CompanyKey(name), "Description").value_or(""), *cs};
}

std::vector<Company> Installation::Companies() {
  std::vector<Company> companies;
  for (const std::string& name : registry::Store::Current().SubKeys(CompaniesKey())) {
    // A subkey without a connection string is skipped instead of failing the whole list.
    if (auto company = FindCompany(name)) companies.push_back(*company);
  }
  return companies;
}

Company Installation::CurrentCompany() {
  auto name = registry::Store::Current().GetText(kErpInstallationKey, contracts::kErpCurrentCompanyValue);
  if (!name || name->empty()) {
    throw com::Error(contracts::erpErr::NoCompany, "Installation",
                     std::string("No current company database is configured (value ") +
                         contracts::kErpCurrentCompanyValue + " under " + kErpInstallationKey + ")");
  }
  // The stored name can outlive its company, since RemoveCompany does not touch it; that case ends
  // in NoCompany as well.
  auto company = FindCompany(*name);
  if (!company) {
    throw com::Error(contracts::erpErr::NoCompany, "Installation",
                     "The current company \"" + *name + "\" is not configured under " + CompaniesKey());
  }
  return *company;
}

void Installation::SetCurrentCompany(std::string_view name) {
  // Only a configured company can become current, so a mistyped name fails here and the former
  // choice stays.
  if (!FindCompany(name)) {
    throw com::Error(contracts::erpErr::NoCompany, "Installation",
                     "The company \"" + std::string(name) + "\" is not configured under " + CompaniesKey());
  }
  registry::Store::Current().SetText(kErpInstallationKey, contracts::kErpCurrentCompanyValue, name);
}

void Installation::UseForThisProcess(const Company& company) {
  CheckCompany(company);
  // A configured key stays in force. Without one, Connect would refuse access, so a transient key
  // is made up below for this process.
  const bool needsKey = !AccessKey();
  using registry::Store;
  Store::SetTransientText(CompanyKey(company.name), "ConnectionString", company.connectionString);
  Store::SetTransientText(CompanyKey(company.name), "Description", company.description);
  Store::SetTransientText(kErpInstallationKey, contracts::kErpCurrentCompanyValue, company.name);
  if (needsKey) Store::SetTransientText(kErpInstallationKey, contracts::kErpAccessKeyValue, NewAccessKey());
}

}  // namespace orvdata
