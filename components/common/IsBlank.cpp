#include "components/common/IsBlank.h"

namespace common {

bool IsBlank(std::string_view text) {
  // Asked of every code of every row: nearly always its first character answers, which a plain
  // loop finds without the set search of find_first_not_of.
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace common
