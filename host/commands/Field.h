#pragma once
// The commands that print tab-separated columns (cells, inspect) write each value through Field.

#include <string>
#include <string_view>

namespace host {

// The text with tabs and line breaks written as \t, \n and \r, which would break the columns.
inline std::string Field(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

}  // namespace host
