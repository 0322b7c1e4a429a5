#pragma once
// The registry-settings component: values under a key path and a section of the settings store
// (HKEY_CURRENT_USER\<key path>\<section>). A Long is stored as a number, anything else as its
// text; a value is read back with the type it was stored with.

#include <string>
#include <string_view>

#include "platform/com/Variant.h"

namespace common {

class RegSetting {
 public:
  // The key path below HKEY_CURRENT_USER, as in "Software\Maker\Program\Settings".
  const std::string& KeyPath() const { return m_sKeyPath; }
  void KeyPath(std::string value) { m_sKeyPath = std::move(value); }
  // The section that later reads and writes go to; empty: the key itself.
  const std::string& Section() const { return m_sSection; }
  void Section(std::string value) { m_sSection = std::move(value); }

  // The full key of the section in the settings store.
  std::string Key() const;

  // The stored value (a Long for a stored number, else a String), or the default when nothing
  // is stored. Fails with "Invalid procedure call or argument" (5) when no key path is set.
  com::Variant GetSetting(std::string_view name, const com::Variant& byDefault) const;
  // Stores a value; Null, objects and arrays fail with "Type mismatch" (13) naming the value.
  void SaveSetting(std::string_view name, const com::Variant& value);
  // Removes a value; false when none was stored.
  bool DeleteSetting(std::string_view name);

 private:
  std::string m_sKeyPath;
  std::string m_sSection;
};

}  // namespace common
