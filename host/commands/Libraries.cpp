/*
 * Finds the installation's shared libraries from the location of the running program and registers
 * their classes, so that the ERP administration can be created by ProgID. Registration has to come
 * before creation; EnsureErpComponentRegistered sees to that and does nothing when the ProgID is
 * already known.
 */
#include "host/commands/Libraries.h"

#include <cstdio>
#include <string>

#include "engine/contracts/ErpAdministration.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"

namespace host {
namespace {

constexpr const char* kErpLibrary = "OrvData.so";

}  // namespace

std::filesystem::path LibraryFolder() {
  std::error_code ec;
  // The link gives the executable's real path whatever the working directory:
  // /opt/ps/bin/pricesheet leads to /opt/ps/lib.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    throw com::Error(com::vbErr::FileNotFound, "pricesheet", "Cannot find the program's own file: " + ec.message());
  }
  return exe.parent_path().parent_path() / "lib";
}

void RegisterLibrary(std::string_view fileName) {
  const auto file = LibraryFolder() / fileName;
  if (!std::filesystem::exists(file)) {
    throw com::Error(com::vbErr::FileNotFound, "pricesheet", "The library " + file.string() + " is missing");
  }
  com::ClassRegistry::RegisterServer(file);
  std::printf("registered %s\n", file.string().c_str());
}

void EnsureErpComponentRegistered() {
  if (!com::ClassRegistry::Find(contracts::kErpAdministrationProgId)) RegisterLibrary(kErpLibrary);
}

std::shared_ptr<contracts::ErpAdministration> NewErpAdministration() {
  return com::CreateObjectAs<contracts::ErpAdministration>(contracts::kErpAdministrationProgId,
                                                           "the ERP administration");
}

}  // namespace host
