#pragma once
// Checking that the text of a workbook part is UTF-8, as every part we read must be: a part
// with other bytes would be read as the wrong characters and written back corrupt.

#include <cstddef>
#include <optional>
#include <string_view>

namespace xlsx {

// The offset of the first byte that does not belong to a well-formed UTF-8 character (an
// overlong form, a surrogate, a value above U+10FFFF, a cut or stray continuation byte), or
// nothing for a text that is all UTF-8.
std::optional<size_t> FirstInvalidUtf8(std::string_view text);

}  // namespace xlsx
