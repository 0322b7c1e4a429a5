#pragma once
// Writing XML text: escaping of element text and attribute values, and the spreadsheet's own
// escape for characters XML cannot carry ("_x0001_").

#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx {

// Appends text escaped for an element's content or (attribute true) a quoted attribute value.
// Control characters that XML 1.0 cannot carry are written as _xHHHH_, and a literal "_xHHHH_"
// keeps its meaning by escaping its underscore.
void AppendEscaped(std::string& out, std::string_view text, bool attribute = false);
std::string Escaped(std::string_view text, bool attribute = false);
// Appends the UTF-8 form of a character (U+0000 to U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, uint32_t code);
// Replaces _xHHHH_ escapes of cell text by their characters.
std::string DecodeCellEscapes(std::string text);

}  // namespace xlsx
