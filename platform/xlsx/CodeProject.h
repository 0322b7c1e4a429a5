#pragma once
// The workbook's code project as we keep it: components (standard modules and the workbook's
// own module) and their lines, stored in a part of our own in the package.

#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

struct CodeComponent {
  std::string name;
  int type = 1;  // 1 standard module, 100 the workbook's (document) module
  std::vector<std::string> lines;
};

class CodeProject {
 public:
  // The part's name, relationship type and content type.
  static constexpr const char* kPartName = "xl/pricesheet/codeProject.xml";
  static constexpr const char* kRelationshipType = "urn:pricesheet:relationships:codeProject";
  static constexpr const char* kContentType = "application/vnd.pricesheet.codeproject+xml";

  std::vector<CodeComponent> components;

  // Reads the part; place names file and part in errors.
  void Load(std::string_view xml, const std::string& place);
  std::string Save() const;
  // Whether there is anything worth a part: a module, or a line in the workbook's module.
  bool HasContent() const;
};

}  // namespace xlsx
