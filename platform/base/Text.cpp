#include "platform/base/Text.h"

#include <algorithm>

namespace base {
namespace {

// std::tolower and std::toupper follow the C locale's tables; names are ASCII, so these do not.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The byte offset of the character with 0-based index n, or the text's size beyond its end.
size_t ByteOffset(std::string_view text, size_t n) {
  size_t i = 0;
  while (i < text.size() && n > 0) {
    ++i;
    while (i < text.size() && IsContinuation(text[i])) ++i;
    --n;
  }
  return i;
}

}  // namespace

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpperChar);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Field and parameter names are compared for every row and execution: equal bytes need no fold.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return x == y || LowerChar(x) == LowerChar(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text, std::string_view chars) { return TrimRight(TrimLeft(text, chars), chars); }

// A set of one character (the codes' padding) is searched as that character: the set search
// calls memchr for every character of the text.
std::string_view TrimLeft(std::string_view text, std::string_view chars) {
  const size_t first = chars.size() == 1 ? text.find_first_not_of(chars[0]) : text.find_first_not_of(chars);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view chars) {
  const size_t last = chars.size() == 1 ? text.find_last_not_of(chars[0]) : text.find_last_not_of(chars);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

size_t CharCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string_view MidChars(std::string_view text, size_t start, size_t count) {
  if (start == 0) start = 1;
  const size_t from = ByteOffset(text, start - 1);
  return text.substr(from, ByteOffset(text.substr(from), count));
}

std::string PadCut(std::string_view text, size_t width) {
  std::string out(MidChars(text, 1, width));
  const size_t length = CharCount(out);
  if (length < width) out.append(width - length, ' ');
  return out;
}

std::string CutForMessage(std::string_view text, size_t characters) {
  const std::string_view kept = MidChars(text, 1, characters);
  return kept.size() == text.size() ? std::string(text) : std::string(kept) + "\xE2\x80\xA6";
}

std::string Quoted(std::string_view text) { return "\"" + CutForMessage(text) + "\""; }

}  // namespace base
