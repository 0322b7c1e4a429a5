#pragma once
// A defined name as the workbook part holds it.

#include <cstdint>
#include <string>

namespace xlsx {

struct DefinedName {
  std::string name;
  int32_t localSheet = -1;  // index of the sheet it belongs to, -1 for the workbook
  std::string formula;      // what it refers to, without "=" ("Sheet1!$B$2:$B$101")
  bool hidden = false;
  std::string otherAttributes;  // raw attributes we do not model, kept as they were
};

}  // namespace xlsx
