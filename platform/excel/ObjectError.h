#pragma once
// The error a spreadsheet object raises for a call it cannot carry out (a method of a range that
// fails, a name that is not allowed): "Application-defined or object-defined error", 1004.

#include <string>
#include <string_view>

#include "platform/com/Error.h"

namespace excel {

inline constexpr int32_t kObjectDefinedError = 1004;

[[noreturn]] inline void ObjectFailure(std::string_view source, std::string description) {
  throw com::Error(kObjectDefinedError, std::string(source), std::move(description));
}

}  // namespace excel
