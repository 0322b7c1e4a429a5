#pragma once
// The custom document properties part (docProps/custom.xml): named values of a few types.

#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/CustomProperty.h"

namespace xlsx {

class CustomPropertiesPart {
 public:
  static constexpr const char* kPartName = "docProps/custom.xml";
  static constexpr const char* kRelationshipType =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
  static constexpr const char* kContentType = "application/vnd.openxmlformats-officedocument.custom-properties+xml";

  // The properties of a part. Fails with error 1004 naming the place for malformed XML, a
  // property without a name or a malformed date.
  static std::vector<CustomProperty> Load(std::string_view xml, const std::string& place);
  // The part holding these properties, in their order.
  static std::string Save(const std::vector<CustomProperty>& properties);
};

}  // namespace xlsx
