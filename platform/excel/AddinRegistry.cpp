/*
 * Keeps one settings key per add-in and reads or writes its four values there. Writing, reading
 * and removing all build the key the same way from the ProgID, so an entry is found again under
 * the name it was written with. Nothing is cached here: each call goes to the current store.
 */
#include "platform/excel/AddinRegistry.h"

#include "platform/registry/Store.h"

namespace excel {
namespace {

constexpr const char* kFriendlyName = "FriendlyName";
constexpr const char* kDescription = "Description";
constexpr const char* kLoadBehavior = "LoadBehavior";
constexpr const char* kCommandLineSafe = "CommandLineSafe";

}  // namespace

std::string AddinRegistry::KeyOf(std::string_view progId) {
  return std::string(kAddinsKey) + "\\" + std::string(progId);
}

void AddinRegistry::Register(const AddinRegistration& registration) {
  const std::string key = KeyOf(registration.progId);
  registry::Store::Current().Update([&](registry::RegDocument& doc) {
    // The type tells text from number; the slot a value doesn't use is filled with 0 or empty
    // text.
    doc.SetValue(key, {kFriendlyName, registry::ValueType::Text, registration.friendlyName, 0});
    doc.SetValue(key, {kDescription, registry::ValueType::Text, registration.description, 0});
    doc.SetValue(key, {kLoadBehavior, registry::ValueType::Number, "", registration.loadBehavior});
    doc.SetValue(key, {kCommandLineSafe, registry::ValueType::Number, "", registration.commandLineSafe});
  });
}

bool AddinRegistry::Unregister(std::string_view progId) { return registry::Store::Current().DeleteKey(KeyOf(progId)); }

std::optional<AddinRegistration> AddinRegistry::Find(std::string_view progId) {
  const std::string key = KeyOf(progId);
  const auto& store = registry::Store::Current();
  // The key alone decides whether there is an entry, so a key with no values still gives a
  // registration.
  if (!store.KeyExists(key)) return std::nullopt;
  AddinRegistration registration;
  registration.progId = std::string(progId);
  registration.friendlyName = store.GetText(key, kFriendlyName).value_or("");
  registration.description = store.GetText(key, kDescription).value_or("");
  registration.loadBehavior = store.GetNumber(key, kLoadBehavior).value_or(0);
  registration.commandLineSafe = store.GetNumber(key, kCommandLineSafe).value_or(0);
  return registration;
}

std::vector<AddinRegistration> AddinRegistry::All() {
  std::vector<AddinRegistration> out;
  for (const std::string& progId : registry::Store::Current().SubKeys(kAddinsKey)) {
    // A listed key that Find doesn't see is left out rather than added as a blank entry.
    if (auto registration = Find(progId)) out.push_back(std::move(*registration));
  }
  return out;
}

}  // namespace excel
