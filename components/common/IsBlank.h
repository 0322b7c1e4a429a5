#pragma once

#include <string_view>

namespace common {

// Whether a text is blank: empty, or made only of spaces, tabs, carriage returns and line feeds
// (what a person cannot see in a cell). Every blank test of the engine uses this one rule.
bool IsBlank(std::string_view text);

}  // namespace common
