#include "engine/pricelist/ValidateHeaderLengths.h"

#include <string>

#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

void ValidateHeaderLengths(std::string_view value, size_t limit, std::string_view property) {
  // No text has more characters than bytes: only a longer one is counted. Every cell of a list
  // comes through here, nearly all of them short.
  if (value.size() > limit && base::CharCount(value) > limit) {
    throw com::Error(com::vbObjectError + 7001, "ValidateHeaderLengths", std::string(property) + " too long");
  }
}

}  // namespace OrvPriceListEx
