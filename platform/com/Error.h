#pragma once
// The system's error type as the object layer names it: com::Error, com::vbErr and
// com::vbObjectError are the base floor's, so that every client of the object layer raises and
// catches the one type.

#include "platform/base/Error.h"

namespace com {

using base::Error;
using base::vbObjectError;
namespace vbErr = base::vbErr;

}  // namespace com
