#pragma once
// The workbook part (xl/workbook.xml): the list of sheets, the defined names, the active tab
// and the date system. Reading keeps the part's XML, so that what we do not model (views,
// calculation settings, protection) is written back as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/DefinedName.h"

namespace xlsx {

class Sheet;

// A sheet as the workbook part lists it.
struct SheetEntry {
  std::string name;
  uint32_t sheetId = 0;
  std::string state;  // "", "hidden" or "veryHidden"
  std::string relId;  // of the relationship to the sheet's part
};

class WorkbookPart {
 public:
  static constexpr const char* kContentType =
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

  WorkbookPart();
  ~WorkbookPart();
  WorkbookPart(const WorkbookPart&) = delete;
  WorkbookPart& operator=(const WorkbookPart&) = delete;

  // Reads the part. Fails with error 1004 naming the place for malformed XML or a root element
  // that is not a workbook.
  void Load(std::string_view xml, std::string place);

  // The sheets in workbook order; fails naming the place for a sheet without a name.
  std::vector<SheetEntry> Sheets() const;
  // The defined names; fails naming the place for a name without a name, or one that belongs
  // to a sheet beyond the first sheetCount.
  std::vector<DefinedName> Names(size_t sheetCount) const;
  // Serial numbers count from 1904-01-01.
  bool Date1904() const;
  int ActiveTab() const;

  // The part listing these sheets (each with its relationship id) and names, with this active
  // tab; everything else as it was.
  std::string Compose(const std::vector<std::unique_ptr<Sheet>>& sheets, const std::vector<DefinedName>& names,
                      int activeTab);

 private:
  struct Dom;
  std::unique_ptr<Dom> m_pDom;
  std::string m_sPlace;
};

}  // namespace xlsx
