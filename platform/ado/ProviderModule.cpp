#include "platform/ado/ProviderModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/ado/AdoConstants.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"

namespace ado::detail {
namespace {

[[noreturn]] void NotFound(const std::string& path, const std::string& why) {
  throw com::Error(adErr::ProviderNotFound, "Connection",
                   "Provider cannot be found: cannot load " + path + " (" + why + ")");
}

// The folder this library was loaded from: the modules are built and installed beside it.
std::filesystem::path OwnFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

ProviderModule::OpenFunction Load(const std::string& file, const char* entry) {
  // Loaded once for the life of the process, as the components are: its providers may outlive
  // any one connection.
  const std::filesystem::path path = OwnFolder() / file;
  void* handle = nullptr;
  try {
    handle = com::LoadLibrary(path);
  } catch (const com::Error& e) {
    throw com::Error(adErr::ProviderNotFound, "Connection", "Provider cannot be found: " + e.Description());
  }
  void* symbol = com::FindSymbol(handle, entry);
  if (symbol == nullptr) NotFound(path.string(), std::string("no entry point ") + entry);
  return reinterpret_cast<ProviderModule::OpenFunction>(symbol);
}

}  // namespace

std::shared_ptr<Provider> ProviderModule::Open(const std::string& file, const char* entry,
                                               const ConnectionString& connectionString) {
  std::shared_ptr<Provider> provider;
  Load(file, entry)(connectionString, provider);
  return provider;
}

}  // namespace ado::detail
