#pragma once
// A workbook package: its sheets and cells, string pool, styles, defined names, custom
// properties and code project, and every other part kept byte for byte. Open reads a file
// within the limits; Save writes a temporary file beside the target and renames it over the
// target, so a failure leaves the original as it was.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/CodeProject.h"
#include "platform/xlsx/CustomProperty.h"
#include "platform/xlsx/DefinedName.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/Sheet.h"
#include "platform/xlsx/Styles.h"

namespace xlsx {

class Document {
 public:
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads a workbook file. Fails with "File not found" (53), or with error 1004 naming the file
  // and the part for a file that is not a workbook, is damaged, holds a document type
  // declaration, inflates past the limits or refers outside the sheet's limits.
  static std::unique_ptr<Document> Open(const std::filesystem::path& file, const Limits& limits = {});
  // A new workbook with one empty sheet named "Sheet1".
  static std::unique_ptr<Document> Create();

  // Writes the workbook to file (temporary file, then rename). Fails naming the file and the
  // part; the file at the target is then as it was before.
  void Save(const std::filesystem::path& file);

  std::vector<std::unique_ptr<Sheet>>& Sheets() { return m_aSheets; }
  // Appends a new worksheet.
  Sheet& AddSheet(std::string name);
  SharedStrings& Strings() { return m_strings; }
  Styles& StyleSheet() { return m_styles; }
  std::vector<DefinedName>& Names() { return m_aNames; }
  std::vector<CustomProperty>& Properties() { return m_aProperties; }
  CodeProject& Code() { return m_code; }
  // Whether the package carries a binary macro project (kept untouched, never edited).
  bool HasBinaryCodeProject() const { return m_bBinaryCode; }
  // Serial numbers count from 1904-01-01 instead of 1899-12-30.
  bool Date1904() const { return m_bDate1904; }
  int ActiveSheet() const { return m_nActiveTab; }
  void ActiveSheet(int index) { m_nActiveTab = index; }

  // The names of the parts in package order, and the bytes of a part we do not model (for
  // checks that such parts travel untouched); nothing for a modelled or missing part.
  std::vector<std::string> PartNames() const;
  std::optional<std::string> RawPart(std::string_view name) const;

 private:
  Document();
  struct Impl;
  void LoadParts(const std::string& file);

  std::unique_ptr<Impl> m_pImpl;
  std::vector<std::unique_ptr<Sheet>> m_aSheets;
  SharedStrings m_strings;
  Styles m_styles;
  std::vector<DefinedName> m_aNames;
  std::vector<CustomProperty> m_aProperties;
  CodeProject m_code;
  bool m_bBinaryCode = false;
  bool m_bDate1904 = false;
  int m_nActiveTab = 0;
};

}  // namespace xlsx
