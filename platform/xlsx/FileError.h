#pragma once
// The error of a workbook file that cannot be read or written: it names the file and the part.

#include <string>
#include <string_view>

#include "platform/com/Error.h"

namespace xlsx {

// The number a spreadsheet gives when a file is not in a format it can open.
inline constexpr int32_t kFileFormatError = 1004;

inline com::Error FileError(std::string_view file, std::string_view part, std::string_view what,
                            int32_t number = kFileFormatError) {
  std::string description(file);
  if (!part.empty()) description += ", part " + std::string(part);
  description += ": ";
  description += what;
  return com::Error(number, "xlsx", description);
}

}  // namespace xlsx
