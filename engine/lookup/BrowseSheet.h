#pragma once
// What the cell browse needs of the sheet layout, which lies on a floor above it and implements
// this (clsPriceListSheet): the range list, the choice of list, and the header cells that a
// picked purchase list fills.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eOrvPriceMode.h"

namespace contracts {
class IrList;
}

namespace OrvPriceListEx {

class BrowseSheet {
 public:
  virtual ~BrowseSheet() = default;

  virtual const std::shared_ptr<contracts::IrList>& IrList() const = 0;
  virtual void PriceMode(eOrvPriceMode mode) = 0;
  virtual void PriceIndex(int16_t index) = 0;
  // Mode prefix ("sop" or "pop"), "_" and the name.
  virtual std::string RngName(std::string_view name) const = 0;
  // Header cells of the current list, written as text; nothing when the sheet lacks them.
  virtual void PopulateSupplierRange(const std::string& value) = 0;
  virtual void PopulateDescriptionRange(const std::string& value) = 0;
  virtual void PopulatePOPPriceListRange(const std::string& value) = 0;
};

}  // namespace OrvPriceListEx
