#pragma once
// A custom document property as the package holds it (docProps/custom.xml).

#include <string>

namespace xlsx {

struct CustomProperty {
  enum class Type { Boolean, Text, Integer, Float, Date };
  std::string name;
  Type type = Type::Text;
  bool boolean = false;
  double number = 0;  // Integer, Float, and Date as a serial number (days since 1899-12-30)
  std::string text;
  std::string linkTarget;  // the linked content, when the property is linked
};

}  // namespace xlsx
