#pragma once
// Creating objects by ProgID. A shared library registers its classes in the settings store
// (ProgID, library file, factory symbol); CreateObject finds the registration, loads the library
// once, checks that the factory symbol is there and asks it for the object. Tests may put an
// in-process factory in front of a registration (a double under the same ProgID).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/Variant.h"

// Marks a function that the class registry looks up in a library by its name.
#define COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace com {

// The signature of a factory: fills *out with a new object.
using FactoryFunction = void (*)(ObjectRef* out);
// The signature of a library's registration entry point, called with the library's own path.
using RegisterServerFunction = void (*)(const char* libraryPath);

// Every library that registers classes exports its entry point under this name.
inline constexpr const char* kRegisterServerSymbol = "PriceSheetRegisterServer";

struct ClassRegistration {
  std::string progId;
  std::filesystem::path library;
  std::string factory;
};

class ClassRegistry {
 public:
  // The settings key of a ProgID's registration.
  static std::string KeyOf(std::string_view progId);

  static void Register(std::string_view progId, const std::filesystem::path& library, std::string_view factorySymbol);
  static void Unregister(std::string_view progId);
  static std::optional<ClassRegistration> Find(std::string_view progId);

  // Loads a library and calls its registration entry point (the equivalent of
  // self-registration). Errors name the file and the symbol.
  static void RegisterServer(const std::filesystem::path& library);

  // While the returned guard lives, CreateObject(progId) calls `factory` instead of the
  // registration. For tests and fault injection.
  class Override {
   public:
    Override(std::string progId, std::function<ObjectRef()> factory);
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;
    ~Override();

   private:
    std::string m_progId;
  };
};

// A new object of the class registered under progId. Fails with "ActiveX component can't
// create object" (429) naming the ProgID when it is not registered, and naming the file and the
// symbol when the library cannot be loaded or lacks the factory.
ObjectRef CreateObject(std::string_view progId);

namespace detail {
[[noreturn]] void ThrowCreatedIsNot(std::string_view progId, std::string_view kind);
}

// A new object of the class registered under progId, as the interface T. Fails as CreateObject
// does, and with "Type mismatch" (13) naming the ProgID and `kind` (what a T is, "a range list")
// when the object made is not a T.
template <class T>
std::shared_ptr<T> CreateObjectAs(std::string_view progId, std::string_view kind) {
  auto object = std::dynamic_pointer_cast<T>(CreateObject(progId));
  if (!object) detail::ThrowCreatedIsNot(progId, kind);
  return object;
}

// Loads a library once for the life of the process (objects it made may outlive any caller)
// and returns its handle; fails with error 429 naming the file.
void* LoadLibrary(const std::filesystem::path& library);
// The address of symbol in a loaded library, or nullptr.
void* FindSymbol(void* handle, const char* symbol);

}  // namespace com
