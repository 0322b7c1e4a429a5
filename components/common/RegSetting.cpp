/*
 * Reads, writes and deletes single values under the key made of the key path and the section. Each
 * call builds the key anew, so a changed path or section counts from the next call on.
 */
#include "components/common/RegSetting.h"

#include "platform/com/Error.h"
#include "platform/registry/Store.h"

namespace common {

std::string RegSetting::Key() const {
  if (m_sKeyPath.empty()) {
    throw com::Error(com::vbErr::InvalidCall, "RegSetting",
                     "Invalid procedure call or argument: the settings component has no key path");
  }
  std::string key = "HKEY_CURRENT_USER\\" + m_sKeyPath;
  if (!m_sSection.empty()) key += "\\" + m_sSection;
  return key;
}

com::Variant RegSetting::GetSetting(std::string_view name, const com::Variant& byDefault) const {
  const std::string key = Key();
  registry::Store& store = registry::Store::Current();
  // A number is looked for before a text. The cast reverses the one in SaveSetting: -1 is stored
  // as 4294967295 and comes back as -1.
  if (auto number = store.GetNumber(key, name)) return com::Variant(static_cast<int32_t>(*number));
  if (auto text = store.GetText(key, name)) return com::Variant(*text);
  return byDefault;
}

void RegSetting::SaveSetting(std::string_view name, const com::Variant& value) {
  const std::string key = Key();
  registry::Store& store = registry::Store::Current();
  if (const int32_t* number = value.IfLong()) {
    store.SetNumber(key, name, static_cast<uint32_t>(*number));
    return;
  }
  // Checked before anything is written; error values are refused as well.
  if (value.IsNull() || value.IsObject() || value.IsArray() || value.IsError()) {
    throw com::Error(com::vbErr::TypeMismatch, "RegSetting",
                     "Type mismatch: a " + value.TypeName() + " cannot be stored as the setting \"" +
                         std::string(name) + "\" of " + key);
  }
  store.SetText(key, name, value.ToString());
}

// A missing key path fails here too, instead of answering false.
bool RegSetting::DeleteSetting(std::string_view name) { return registry::Store::Current().DeleteValue(Key(), name); }

}  // namespace common
