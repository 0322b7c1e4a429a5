#pragma once
// The spreadsheet's COM add-in registrations in the settings store: one key per add-in below
// HKEY_CURRENT_USER\Software\Microsoft\Office\Excel\Addins, named by the ProgID of its
// connectable class, holding FriendlyName, Description, LoadBehavior and CommandLineSafe. An
// add-in library writes its entry when it registers itself; the host reads them at start.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace excel {

// How the host connects an add-in (the connection interface's ConnectMode).
enum ext_ConnectMode : int32_t {
  ext_cm_AfterStartup = 0,
  ext_cm_Startup = 1,
  ext_cm_External = 2,
  ext_cm_CommandLine = 3
};
// Why it disconnects it (RemoveMode).
enum ext_DisconnectMode : int32_t { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

// LoadBehavior 3: loaded at the host's start, connected.
inline constexpr uint32_t kLoadAtStartup = 3;

struct AddinRegistration {
  std::string progId;
  std::string friendlyName;
  std::string description;
  uint32_t loadBehavior = 0;
  uint32_t commandLineSafe = 0;
};

class AddinRegistry {
 public:
  static constexpr const char* kAddinsKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Excel\\Addins";

  // The settings key of one add-in's entry.
  static std::string KeyOf(std::string_view progId);
  // Writes (or rewrites) an add-in's entry in one change of the store.
  static void Register(const AddinRegistration& registration);
  // Removes an entry; false when there was none.
  static bool Unregister(std::string_view progId);
  // An add-in's entry; a missing value reads as empty text or 0.
  static std::optional<AddinRegistration> Find(std::string_view progId);
  // Every entry, in the order of the store.
  static std::vector<AddinRegistration> All();
};

}  // namespace excel
