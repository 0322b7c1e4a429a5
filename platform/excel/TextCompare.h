#pragma once
// Comparing names as the platform does: without regard to case (ASCII letters).

#include <string>
#include <string_view>

#include "platform/com/TextCase.h"

namespace excel {

inline std::string Lower(std::string_view text) { return com::LowerCase(text); }

inline bool SameText(std::string_view a, std::string_view b) { return com::EqualsNoCase(a, b); }

}  // namespace excel
