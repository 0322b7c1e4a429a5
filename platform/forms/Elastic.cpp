/*
 * Stores band settings by (row, band) and answers whether a child lies in a collapsed band, which
 * Control::IsShown asks when it works out visibility. PlaceInBand says which band a child is in,
 * and the setting says whether that band is collapsed. For example, setting property 100 at (0, 2)
 * to 4 hides the children placed in band 2, and any other value shows them again.
 */
#include "platform/forms/Elastic.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"

namespace forms {

com::Variant Elastic::Property(int32_t dispatchId, int32_t row, int32_t band) const {
  if (dispatchId != kElasticBandSetting) {
    throw com::Error(com::vbErr::NotSupported, Owner().Name(),
                     "Object doesn't support this property or method: property " + std::to_string(dispatchId) +
                         " of the elastic container " + DisplayName());
  }
  const auto found = m_settings.find({row, band});
  // A band that was never set reads as 0, and reading adds no entry.
  return found == m_settings.end() ? com::Variant(int32_t{0}) : com::Variant(found->second);
}

void Elastic::Property(int32_t dispatchId, int32_t row, int32_t band, const com::Variant& value) {
  if (dispatchId != kElasticBandSetting) {
    throw com::Error(com::vbErr::NotSupported, Owner().Name(),
                     "Object doesn't support this property or method: property " + std::to_string(dispatchId) +
                         " of the elastic container " + DisplayName());
  }
  m_settings[{row, band}] = value.ToLong();
}

void Elastic::PlaceInBand(const Control& control, int32_t band) { m_bands[&control] = band; }

bool Elastic::IsBandCollapsed(int32_t row, int32_t band) const {
  const auto found = m_settings.find({row, band});
  return found != m_settings.end() && found->second == kBandCollapsed;
}

bool Elastic::IsCollapsedFor(const Control& child) const {
  const auto found = m_bands.find(&child);
  return found != m_bands.end() && IsBandCollapsed(0, found->second);
}

// The settings are copied but not the band placements, which are keyed by the address of the
// original container's children.
std::unique_ptr<Control> Elastic::CloneAt(int32_t index) const {
  auto copy = std::make_unique<Elastic>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  copy->m_settings = m_settings;
  return copy;
}

}  // namespace forms
