#include "platform/xlsx/XmlText.h"

#include <cstdio>

namespace xlsx {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

bool IsEscapeAt(std::string_view text, size_t i) {
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  for (size_t k = 2; k < 6; ++k) {
    if (!IsHex(text[i + k])) return false;
  }
  return true;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  size_t plain = 0;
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
      case '\n':
      case '\r':
      case '\t':
        if (attribute) {
          flush(i);
          out += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : "&#9;";
        }
        break;
      case '_':
        if (IsEscapeAt(text, i)) {
          flush(i);
          out += "_x005F_";
        }
        break;
      default:
        if (c < 0x20) {
          flush(i);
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
    if (IsEscapeAt(text, i)) {
      const unsigned long code = std::stoul(text.substr(i + 2, 4), nullptr, 16);
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
      i += 7;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace xlsx
