/*
 * Turns a ProgID into an object by trying the in-process overrides first, then the two values
 * stored under the ProgID's key, then the named factory in the loaded library. Register and Find
 * build the key through the same KeyOf, so one reads what the other wrote. The override map and
 * the cache of library handles are shared by the whole process. A missing registration, library,
 * factory or object is reported through CantCreate with its reason in brackets.
 */
#include "platform/com/ClassRegistry.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/base/Text.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"

namespace com {
namespace {

constexpr std::string_view kClassesRoot = "HKEY_CURRENT_USER\\Software\\Classes\\";

// The map is built on first use, so an Override made during static initialization finds it ready.
// Keys are lower-case, and lookups must lower the ProgID too.
std::map<std::string, std::function<ObjectRef()>, std::less<>>& Overrides() {
  static std::map<std::string, std::function<ObjectRef()>, std::less<>> overrides;
  return overrides;
}

[[noreturn]] void CantCreate(std::string_view progId, std::string_view why) {
  throw Error(vbErr::CantCreateObject, std::string(progId),
              "ActiveX component can't create object: " + std::string(progId) +
                  (why.empty() ? std::string() : " (" + std::string(why) + ")"));
}

}  // namespace

std::string ClassRegistry::KeyOf(std::string_view progId) { return std::string(kClassesRoot) + std::string(progId); }

void ClassRegistry::Register(std::string_view progId, const std::filesystem::path& library,
                             std::string_view factorySymbol) {
  const std::string key = KeyOf(progId);
  // The stored path must not depend on the working directory of a later process: from /app,
  // "lib/../x.so" is stored as "/app/x.so".
  const std::string path = std::filesystem::absolute(library).lexically_normal().string();
  registry::Store::Current().Update([&](registry::RegDocument& doc) {
    doc.SetValue(key, {"Library", registry::ValueType::Text, path, 0, {}});
    doc.SetValue(key, {"Factory", registry::ValueType::Text, std::string(factorySymbol), 0, {}});
  });
}

void ClassRegistry::Unregister(std::string_view progId) { registry::Store::Current().DeleteKey(KeyOf(progId)); }

std::optional<ClassRegistration> ClassRegistry::Find(std::string_view progId) {
  const std::string key = KeyOf(progId);
  const auto& store = registry::Store::Current();
  auto library = store.GetText(key, "Library");
  auto factory = store.GetText(key, "Factory");
  // Both values are needed to create an object, so half a registration counts as none.
  if (!library || !factory) return std::nullopt;
  return ClassRegistration{std::string(progId), *library, *factory};
}

void* LoadLibrary(const std::filesystem::path& library) {
  static std::map<std::string, void*> loaded;
  const std::string path = library.string();
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call;
  // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded afterwards.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw Error(vbErr::CantCreateObject, path,
                "ActiveX component can't create object: cannot load " + path + " (" +
                    (why != nullptr ? why : "unknown reason") + ")");
  }
  // Only a successful load is remembered, so a failed one is tried again on the next call.
  loaded.emplace(path, handle);
  return handle;
}

void* FindSymbol(void* handle, const char* symbol) {
  ::dlerror();
  return ::dlsym(handle, symbol);
}

void ClassRegistry::RegisterServer(const std::filesystem::path& library) {
  // LoadLibrary caches by the exact path text, so this uses the same normal form as Register to
  // share one entry.
  const std::filesystem::path path = std::filesystem::absolute(library).lexically_normal();
  void* handle = LoadLibrary(path);
  auto* entry = reinterpret_cast<RegisterServerFunction>(FindSymbol(handle, kRegisterServerSymbol));
  if (entry == nullptr) {
    throw Error(vbErr::CantCreateObject, path.string(),
                "The library " + path.string() + " has no registration entry point " + kRegisterServerSymbol);
  }
  entry(path.c_str());
}

ClassRegistry::Override::Override(std::string progId, std::function<ObjectRef()> factory)
    : m_progId(base::LowerCase(progId)) {
  Overrides()[m_progId] = std::move(factory);
}

ClassRegistry::Override::~Override() { Overrides().erase(m_progId); }

void detail::ThrowCreatedIsNot(std::string_view progId, std::string_view kind) {
  throw Error(vbErr::TypeMismatch, std::string(progId),
              "Type mismatch: the object created as " + std::string(progId) + " is not " + std::string(kind));
}

ObjectRef CreateObject(std::string_view progId) {
  // An override wins even over a valid registration, and no library is loaded for it.
  if (auto it = Overrides().find(base::LowerCase(progId)); it != Overrides().end()) return it->second();
  const auto registration = ClassRegistry::Find(progId);
  if (!registration) CantCreate(progId, "not registered");
  void* handle = nullptr;
  try {
    handle = LoadLibrary(registration->library);
  } catch (const Error& e) {
    // Keeps the text from "cannot load" on, so the general prefix appears once and the error names
    // the ProgID instead of the path.
    CantCreate(progId, e.Description().substr(e.Description().find("cannot load")));
  }
  auto* factory = reinterpret_cast<FactoryFunction>(FindSymbol(handle, registration->factory.c_str()));
  if (factory == nullptr) {
    CantCreate(progId, "the library " + registration->library.string() + " has no factory " + registration->factory);
  }
  ObjectRef object;
  factory(&object);
  // The factory returns void, so an object left empty is its only sign of failure here.
  if (!object)
    CantCreate(progId,
               "the factory " + registration->factory + " of " + registration->library.string() + " made no object");
  return object;
}

}  // namespace com
