#include "engine/data/CodeText.h"

namespace OrvPriceListEx {

namespace {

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

size_t CharCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++count;
  }
  return count;
}

std::string MidChars(std::string_view text, size_t start, size_t count) {
  if (start == 0) start = 1;
  const size_t from = ByteOffset(text, start - 1);
  const size_t to = from + ByteOffset(text.substr(from), count);
  return std::string(text.substr(from, to - from));
}

std::string PadCut(std::string_view text, size_t width) {
  std::string out = MidChars(text, 1, width);
  const size_t length = CharCount(out);
  if (length < width) out.append(width - length, ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string SqlQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace OrvPriceListEx
