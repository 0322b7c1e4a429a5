/*
 * Builds the version texts anew on each call, so a changed field shows at once.
 */
#include "components/common/Version.h"

namespace common {

std::string Version::Number() const {
  return std::to_string(m_lMajor) + "." + std::to_string(m_lMinor) + "." + std::to_string(m_lRevision);
}

std::string Version::VersionText() const { return m_sFileName + ": " + Number(); }

}  // namespace common
