#pragma once
// What one cell holds, as a read of its value sees it (a number in a date format is a date, a
// formula is the value it was last calculated to), without making a Variant: a read that wants
// one type takes it from here, and a Variant is made only where one is wanted. A text is a view
// into the workbook's string pool or the sheet's formulas, valid while the cell is unchanged.

#include <cstdint>
#include <string_view>

#include "platform/com/Date.h"
#include "platform/com/Variant.h"

namespace excel {

struct CellContent {
  enum class Kind : uint8_t { Empty, Text, Number, Date, Boolean, Error };

  Kind kind = Kind::Empty;
  std::string_view text;  // Text
  double number = 0;      // Number, the Date's value, the Boolean (0 or 1), the Error's code

  // The value as the cell's Value gives it.
  com::Variant ToVariant() const {
    switch (kind) {
      case Kind::Empty: return {};
      case Kind::Text: return com::Variant(text);
      case Kind::Number: return com::Variant(number);
      case Kind::Date: return com::Variant(com::Date(number));
      case Kind::Boolean: return com::Variant(number != 0);
      case Kind::Error: return com::Variant(com::ErrorValue{static_cast<int32_t>(number)});
    }
    return {};
  }
};

}  // namespace excel
