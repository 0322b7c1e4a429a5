/*
 * Tries the value as missing, as a date and then as text, and throws when none fits.
 */
#include "components/common/FieldDate.h"

#include "components/common/IsBlank.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace common {

com::Date FieldDate(const com::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return com::Date();
  if (const com::Date* date = value.IfDate()) return *date;
  if (const auto text = value.IfString()) {
    if (IsBlank(*text)) return com::Date();
    // Text that does not parse falls through to the error below, which quotes it; other kinds are
    // named by their type.
    if (auto date = com::Date::FromIso(*text)) return *date;
  }
  const std::string shown = value.IsString() ? base::Quoted(*value.IfString()) : value.TypeName();
  throw com::Error(com::vbErr::TypeMismatch, "FieldDate",
                   "Type mismatch: the database value " + shown + " is not a date");
}

}  // namespace common
