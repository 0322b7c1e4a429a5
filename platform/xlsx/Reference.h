#pragma once
// A reference to an area on a named sheet, as defined names hold it: "Sheet1!$B$2:$B$101",
// "'Price List'!$A$1" (quotes doubled inside a quoted name).

#include <optional>
#include <string>
#include <string_view>

#include "platform/xlsx/Area.h"

namespace xlsx {

struct Reference {
  std::string sheet;  // unquoted; empty when the text named no sheet
  Area area;

  // A reference with or without a leading "=" and a sheet; nothing for anything else (a
  // formula, a constant, "#REF!", a reference to another file or to several areas).
  static std::optional<Reference> Parse(std::string_view text);
  // "Sheet1!$B$2:$B$101", the sheet name quoted where a formula needs it.
  std::string ToString() const;

  bool operator==(const Reference&) const = default;
};

// The sheet name as a formula writes it: quoted (quotes doubled) when it is not a plain word.
std::string QuoteSheetName(std::string_view name);

}  // namespace xlsx
