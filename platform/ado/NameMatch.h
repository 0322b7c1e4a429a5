#pragma once
// Matching a field or parameter name as it is asked for, without regard to case. Asked for every
// field of every row, so the usual case (the name written as declared) is decided inline.

#include <cstring>
#include <string_view>

#include "platform/base/Text.h"

namespace ado {

inline bool SameName(std::string_view declared, std::string_view asked) {
  if (declared.size() != asked.size()) return false;
  if (std::memcmp(declared.data(), asked.data(), declared.size()) == 0) return true;
  return base::EqualsNoCase(declared, asked);
}

}  // namespace ado
