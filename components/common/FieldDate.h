#pragma once

#include "platform/com/Date.h"
#include "platform/com/Variant.h"

namespace common {

// A database field's value as a date: Null, Empty and the empty text give the zero date; a date
// gives itself; text in ISO form ("yyyy-mm-dd", optionally with a time) gives that date.
// Anything else fails with "Type mismatch" (13) naming the value.
com::Date FieldDate(const com::Variant& value);

}  // namespace common
