#pragma once
// Text helpers for codes and keys. Codes are UTF-8 and their lengths count characters, not
// bytes, so every cut, pad and substring here works on whole characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace OrvPriceListEx {

// The number of characters of a UTF-8 text.
size_t CharCount(std::string_view text);
// Up to count characters from the 1-based character position start (as the language's Mid);
// empty when start lies beyond the text.
std::string MidChars(std::string_view text, size_t start, size_t count);
// The text cut to width characters, or padded with spaces to width characters.
std::string PadCut(std::string_view text, size_t width);
// The text without its trailing spaces (spaces only, as RTrim).
std::string TrimRight(std::string_view text);
// A text as a quoted SQL literal, inner quotes doubled.
std::string SqlQuoted(std::string_view text);

}  // namespace OrvPriceListEx
