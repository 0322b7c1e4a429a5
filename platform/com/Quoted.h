#pragma once
// Outside input (a cell's text, an answer, a setting, a part of a file) as a message quotes it:
// in double quotes and cut after kQuotedCharacters characters with an ellipsis, so that a message
// stays readable whatever the value holds (a 40,000-character cell must not make a 40 KB
// message). Header-only so that the lowest floors can use it.

#include <cstddef>
#include <string>
#include <string_view>

namespace com {

inline constexpr size_t kQuotedCharacters = 60;

// The first `characters` characters of a UTF-8 text, followed by "…" when there were more; a
// character is never cut in two.
inline std::string CutForMessage(std::string_view text, size_t characters = kQuotedCharacters) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (count == characters) return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
    ++count;
  }
  return std::string(text);
}

// The text in double quotes, cut as CutForMessage cuts it.
inline std::string Quoted(std::string_view text) { return "\"" + CutForMessage(text) + "\""; }

}  // namespace com
