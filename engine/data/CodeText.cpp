/*
 * Doubles single quotes while copying, so a'b becomes 'a''b' and empty text ''.
 */
#include "engine/data/CodeText.h"

namespace OrvPriceListEx {

std::string SqlQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace OrvPriceListEx
