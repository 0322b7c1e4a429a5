#include "engine/pricelist/ValidateHeaderLengths.h"

#include <string>

#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

void ValidateHeaderLengths(std::string_view value, size_t limit, std::string_view property) {
  if (base::CharCount(value) > limit) {
    throw com::Error(com::vbObjectError + 7001, "ValidateHeaderLengths", std::string(property) + " too long");
  }
}

}  // namespace OrvPriceListEx
