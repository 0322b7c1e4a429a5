/*
 * Turns text into XML-ready text and decodes the cell escape _xHHHH_ back into characters.
 * AppendEscaped and DecodeCellEscapes both rely on IsEscapeAt to say what an escape is; if the two
 * disagreed, a literal "_x0041_" would not survive being written and read. AppendUtf8 does the
 * encoding for the decoder.
 */
#include "platform/xlsx/XmlText.h"

#include <cstdio>

namespace xlsx {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// The length test comes first, so i may lie at or past the end of the text. The 'x' must be lower
// case, while the four digits may have either case.
bool IsEscapeAt(std::string_view text, size_t i) {
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  for (size_t k = 2; k < 6; ++k) {
    if (!IsHex(text[i + k])) return false;
  }
  return true;
}

// The code of the escape at text[i]; IsEscapeAt must hold.
uint32_t EscapeCode(std::string_view text, size_t i) {
  uint32_t code = 0;
  for (size_t k = 2; k < 6; ++k) {
    const char c = text[i + k];
    code = code * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return code;
}

bool IsHighSurrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

// The lead byte tells the length and each further byte carries six bits: 0x20AC becomes E2 82 AC.
// The code is not checked here; callers keep out surrogates and values above 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  size_t plain = 0;
  // Copies the pending plain run and steps over the character at i, which the caller then writes
  // in its escaped form.
  auto flush = [&](size_t i) {
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '<':
        flush(i);
        out += "&lt;";
        break;
      case '>':
        flush(i);
        out += "&gt;";
        break;
      case '&':
        flush(i);
        out += "&amp;";
        break;
      case '"':
        if (attribute) {
          flush(i);
          out += "&quot;";
        }
        break;
      // A parser turns raw breaks and tabs in an attribute value into spaces; as character
      // references they survive.
      case '\n':
      case '\r':
      case '\t':
        if (attribute) {
          flush(i);
          out += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : "&#9;";
        }
        break;
      case '_':
        // "_x0041_" is written as "_x005F_x0041_". Decoding yields "_" and goes on behind that
        // escape, so "x0041_" stays plain text.
        if (IsEscapeAt(text, i)) {
          flush(i);
          out += "_x005F_";
        }
        break;
      default:
        if (c < 0x20) {
          flush(i);
          // Exactly enough for the seven characters of an escape and the closing zero.
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "_x%04X_", c);
          out += buffer;
        }
    }
  }
  out.append(text.substr(plain));
}

std::string Escaped(std::string_view text, bool attribute) {
  std::string out;
  AppendEscaped(out, text, attribute);
  return out;
}

std::string DecodeCellEscapes(std::string text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!IsEscapeAt(text, i)) {
      out += text[i++];
      continue;
    }
    const uint32_t code = EscapeCode(text, i);
    // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character from 14.
    if (IsHighSurrogate(code) && IsEscapeAt(text, i + 7) && IsLowSurrogate(EscapeCode(text, i + 7))) {
      // A character beyond the first 65,536, escaped as its two UTF-16 halves.
      AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (EscapeCode(text, i + 7) - 0xDC00));
      i += 14;
    } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      // Half a character is no character: the escape stays the text it is, so that the cell
      // is never saved as bytes that are not UTF-8.
      out.append(text, i, 7);
      i += 7;
    } else {
      AppendUtf8(out, code);
      i += 7;
    }
  }
  return out;
}

}  // namespace xlsx
