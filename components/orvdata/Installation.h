#pragma once
// The installation's ERP settings in the settings store (keys in engine/contracts/ErpConnection.h):
// the access key, the configured company databases and the current one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contracts/ErpAdministration.h"

namespace orvdata {

using Company = contracts::ErpCompany;

// The company's connection string with its password masked, for showing it.
std::string MaskedConnectionString(const Company& company);

class Installation {
 public:
  // The configured access key, or nothing.
  static std::optional<std::string> AccessKey();
  // The configured key; when there is none, a new random one of 12 letters and digits is
  // stored first.
  static std::string EnsureAccessKey();
  // Stores a key; fails with erpErr::BadSetting unless it has 12 characters.
  static void SetAccessKey(std::string_view key);

  // Adds or replaces a company database. The name is one key of the settings store: letters,
  // digits, " ", "-", "_", "." (else erpErr::BadSetting). The connection string is checked
  // for a known provider.
  static void AddCompany(const Company& company);
  static bool RemoveCompany(std::string_view name);
  static std::vector<Company> Companies();
  static std::optional<Company> FindCompany(std::string_view name);

  // The current company; fails with erpErr::NoCompany naming the setting when none is set or
  // the one set is not configured.
  static Company CurrentCompany();
  // Fails with erpErr::NoCompany when that company is not configured.
  static void SetCurrentCompany(std::string_view name);

  // Makes a company the current one for this process only, in memory: the settings file is
  // never written, so nothing of it (its password least of all) outlives the run, however the
  // run ends. An installation without an access key gets one for the run as well. The connection
  // string is checked as AddCompany checks it.
  static void UseForThisProcess(const Company& company);
};

}  // namespace orvdata
