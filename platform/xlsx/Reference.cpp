/*
 * Reads and writes sheet references as formulas spell them. Parse splits off the sheet name,
 * undoing its quotes, and leaves the rest to Area::Parse; ToString puts the two together again
 * through QuoteSheetName. IsWordChar serves both directions: it decides which names may go
 * unquoted when written and which unquoted names are accepted when read.
 */
#include "platform/xlsx/Reference.h"

namespace xlsx {
namespace {

bool IsWordChar(char c) {
  // Bytes from 0x80 up belong to non-ASCII letters in UTF-8 and count as word characters. The cast
  // is needed where char is signed, as they would be negative there.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string QuoteSheetName(std::string_view name) {
  // An empty name is never plain, which also keeps name[0] below from being read on it. "2024" is
  // quoted for its leading digit.
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char c : name) plain = plain && IsWordChar(c);
  // A name that reads as a cell ("A1") or as an R1C1 reference must be quoted too.
  if (plain && (Area::Parse(name) || ((name[0] | 0x20) == 'r' && name.size() > 1 &&
                                      ((name[1] >= '0' && name[1] <= '9') || (name[1] | 0x20) == 'c')))) {
    plain = false;
  }
  if (plain) return std::string(name);
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::optional<Reference> Reference::Parse(std::string_view text) {
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  Reference ref;
  std::string_view rest = text;
  if (!text.empty() && text.front() == '\'') {
    size_t i = 1;
    for (;;) {
      if (i >= text.size()) return std::nullopt;
      if (text[i] == '\'') {
        // A doubled quote stands for one, a single quote ends the name: "'It''s'!A1" gives the
        // sheet "It's" and leaves "A1".
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          ref.sheet += '\'';
          i += 2;
          continue;
        }
        break;
      }
      ref.sheet += text[i++];
    }
    if (i + 1 >= text.size() || text[i + 1] != '!') return std::nullopt;
    rest = text.substr(i + 2);
    if (ref.sheet.empty()) return std::nullopt;
  } else if (const size_t bang = text.find('!'); bang != std::string_view::npos) {
    ref.sheet = std::string(text.substr(0, bang));
    for (char c : ref.sheet) {
      // This turns away references to another file, "[1]Sheet1!A1", and across sheets,
      // "Sheet1:Sheet3!A1", as brackets and colons are no word characters.
      if (!IsWordChar(c)) return std::nullopt;
    }
    if (ref.sheet.empty()) return std::nullopt;
    rest = text.substr(bang + 1);
  }
  const auto area = Area::Parse(rest);
  if (!area) return std::nullopt;
  ref.area = *area;
  return ref;
}

std::string Reference::ToString() const {
  if (sheet.empty()) return area.ToString();
  return QuoteSheetName(sheet) + "!" + area.ToString();
}

}  // namespace xlsx
