#pragma once
// The text helpers every floor shares. Names (members, ProgIDs, settings keys, field names) are
// ASCII and compared without regard to case; codes and cell texts are UTF-8 and their lengths,
// cuts and pads count characters, not bytes.
//
// The trims return a view into their argument: keep the argument alive while the view is used.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// ASCII white space, the default set of the trims.
inline constexpr std::string_view kWhitespace = " \t\n\v\f\r";
// The blanks between words on one line.
inline constexpr std::string_view kBlanks = " \t";

// ASCII letters changed in case; every other byte stays as it is.
char LowerChar(char c);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The text without the characters of `chars` at either end, at the start or at the end.
std::string_view Trim(std::string_view text, std::string_view chars = kWhitespace);
std::string_view TrimLeft(std::string_view text, std::string_view chars = kWhitespace);
std::string_view TrimRight(std::string_view text, std::string_view chars = kWhitespace);

// The number of characters of a UTF-8 text.
size_t CharCount(std::string_view text);
// Up to count characters from the 1-based character position start (as the language's Mid; a
// start of 0 counts as 1); empty when start lies beyond the text.
std::string_view MidChars(std::string_view text, size_t start, size_t count);
// The text cut to width characters, or padded with spaces to width characters.
std::string PadCut(std::string_view text, size_t width);

// Outside input (a cell's text, an answer, a setting) as a message quotes it: in double quotes and
// cut after kQuotedCharacters characters with "…", so that a message stays readable whatever the
// value holds (a 40,000-character cell must not make a 40 KB message).
inline constexpr size_t kQuotedCharacters = 60;
// The first `characters` characters of the text, followed by "…" when there were more.
std::string CutForMessage(std::string_view text, size_t characters = kQuotedCharacters);
std::string Quoted(std::string_view text);

}  // namespace base
