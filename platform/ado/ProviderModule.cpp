#include "platform/ado/ProviderModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/ado/AdoConstants.h"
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
  // A loaded module stays loaded: its providers may outlive any one connection.
  static std::mutex guard;
  static std::map<std::string, ProviderModule::OpenFunction> loaded;
  const std::lock_guard lock(guard);
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  const std::string path = (OwnFolder() / file).string();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    NotFound(path, why != nullptr ? why : "unknown reason");
  }
  ::dlerror();
  void* symbol = ::dlsym(handle, entry);
  if (symbol == nullptr) NotFound(path, std::string("no entry point ") + entry);
  auto open = reinterpret_cast<ProviderModule::OpenFunction>(symbol);
  loaded.emplace(file, open);
  return open;
}

}  // namespace

std::shared_ptr<Provider> ProviderModule::Open(const std::string& file, const char* entry,
                                               const ConnectionString& connectionString) {
  std::shared_ptr<Provider> provider;
  Load(file, entry)(connectionString, provider);
  return provider;
}

}  // namespace ado::detail
