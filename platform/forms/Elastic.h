#pragma once
// The elastic layout container: a container whose bands hold other controls and can be
// collapsed. Its properties are set by dispatch identifier and index, as the original control
// is driven; identifier 100 is the band setting, and the value 4 collapses the band at
// (row, band). A collapsed band hides the controls placed in it.

#include <map>
#include <utility>

#include "platform/com/Variant.h"
#include "platform/forms/Control.h"

namespace forms {

inline constexpr int32_t kElasticBandSetting = 100;
inline constexpr int32_t kBandCollapsed = 4;

class Elastic : public Control {
 public:
  Elastic(Form& owner, Control* parent, std::string name, int32_t index = -1)
      : Control(ControlKind::Elastic, owner, parent, std::move(name), index) {}

  // The property with a dispatch identifier at an index; only the band setting (100) is known,
  // any other identifier fails with "Object doesn't support this property or method" (438).
  com::Variant Property(int32_t dispatchId, int32_t row, int32_t band) const;
  void Property(int32_t dispatchId, int32_t row, int32_t band, const com::Variant& value);

  // Places a control of this container in band (0, band); a control placed in no band is
  // always shown with the container.
  void PlaceInBand(const Control& control, int32_t band);
  bool IsBandCollapsed(int32_t row, int32_t band) const;
  // Whether the band holding this child is collapsed.
  bool IsCollapsedFor(const Control& child) const;

 protected:
  void SaveDesign() override { m_designSettings = m_settings; }
  void RestoreDesign() override { m_settings = m_designSettings; }
  std::unique_ptr<Control> CloneAt(int32_t index) const override;

 private:
  std::map<std::pair<int32_t, int32_t>, int32_t> m_settings;
  std::map<std::pair<int32_t, int32_t>, int32_t> m_designSettings;
  std::map<const Control*, int32_t> m_bands;
};

}  // namespace forms
