#pragma once
// One stored cell, kept small (16 bytes) so that a sheet of a million cells stays compact: the
// column, the cell style and the value, whose texts live in the workbook's string pool and
// whose formulas live in the sheet's formula table.

#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx {

enum class CellKind : uint8_t {
  Blank,    // no value, only a style
  Number,   // number (dates are numbers with a date style)
  String,   // index into the workbook's SharedStrings
  Boolean,  // index 0 or 1
  Error,    // index: the error code (2007 #DIV/0!, 2042 #N/A, ...)
  Formula,  // index into the sheet's formulas, which hold the cached value
};

struct Cell {
  uint16_t column = 0;  // from 1
  uint16_t style = 0;
  CellKind kind = CellKind::Blank;
  union {
    double number;
    uint32_t index;
  };
  Cell() : number(0) {}
};

// A formula as the file writes it, with the value it had when the file was last calculated.
struct Formula {
  std::string attributes;                 // raw attributes of <f> (" t=\"shared\" si=\"0\""), kept as they were
  std::string text;                       // without the leading "="
  CellKind cachedKind = CellKind::Blank;  // Number, String, Boolean, Error or Blank
  double cachedNumber = 0;                // or the Boolean (0/1) or the error code
  std::string cachedText;
};

// The code of an error text ("#N/A" gives 2042); 0 for a text that is none.
int32_t ErrorCode(std::string_view text);
// The text of an error code; "#VALUE!" for an unknown one.
std::string_view ErrorText(int32_t code);

}  // namespace xlsx
