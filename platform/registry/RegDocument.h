#pragma once
// The settings as text in the .reg format: keys in brackets, then their values, "name"="text",
// "name"=dword:0000000a, @= for a key's default value. Reading allows what the format allows:
// comments (;), blank lines, escaped quotes and backslashes, deletions ([-key], "name"=-) and
// values of other types (kept as written). Comments are kept with the key or value after them. Keys and value names are
// compared without regard to case and keep the case they were first written with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

enum class ValueType { Text, Number, Other };

struct RegValue {
  std::string name;  // "" for the key's default value
  ValueType type = ValueType::Text;
  std::string text;                   // Text: the value; Other: the data as written after '='
  uint32_t number = 0;                // Number
  std::vector<std::string> comments;  // the comment lines just before it in the file, kept on write
};

struct RegKey {
  std::string path;
  std::vector<RegValue> values;
  std::vector<std::string> comments;  // the comment lines just before it in the file, kept on write
};

class RegDocument {
 public:
  // Parses the text of a settings file; fails with an error naming `origin` and the line.
  static RegDocument Parse(std::string_view text, std::string_view origin);
  std::string Serialize() const;

  const RegKey* FindKey(std::string_view path) const;
  RegKey& EnsureKey(std::string_view path);
  // Removes the key and every key below it; false when there was none.
  bool RemoveKey(std::string_view path);
  const RegValue* FindValue(std::string_view path, std::string_view name) const;
  void SetValue(std::string_view path, RegValue value);
  bool RemoveValue(std::string_view path, std::string_view name);
  // The names of the keys directly below path, in file order.
  std::vector<std::string> SubKeys(std::string_view path) const;
  const std::vector<RegKey>& Keys() const { return m_aKeys; }

 private:
  RegKey* FindKeyMutable(std::string_view path);
  std::vector<RegKey> m_aKeys;
  std::vector<std::string> m_trailingComments;  // after the last value
};

}  // namespace registry
