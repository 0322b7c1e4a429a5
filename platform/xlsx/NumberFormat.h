#pragma once
// Number format codes of cells ("0.00", "#,##0", "dd/mm/yyyy", "General"): whether a code shows
// a date, and the text a cell shows for a number under a code.

#include <string>
#include <string_view>

namespace xlsx {

class NumberFormat {
 public:
  // The code of a built-in format number (0 "General", 14 the short date, ...); empty when the
  // number has no built-in code.
  static std::string_view Builtin(int id);
  // The built-in number of a code, or -1.
  static int BuiltinId(std::string_view code);
  // Whether the code shows a date or a time: it has day, month, year, hour or second parts
  // outside quoted text.
  static bool IsDateFormat(std::string_view code);
  // The text of a number under a code. Dates come from the serial number (days since
  // 1899-12-30). Handles sections (positive;negative;zero;text), literals, digits, grouping,
  // percent, scientific notation, elapsed times and AM/PM.
  static std::string Format(double value, std::string_view code);
  // The text of a text value under a code (the fourth section or "@").
  static std::string FormatText(std::string_view text, std::string_view code);
  // A number the way the "General" format shows it: up to 11 characters.
  static std::string General(double value);
};

}  // namespace xlsx
