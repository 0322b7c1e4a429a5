#pragma once
// A workbook package: its sheets and cells, string pool, styles, defined names, custom
// properties and code project, and every other part kept byte for byte. Open reads a file
// within the limits. Save writes only the parts that changed and every other part as it was
// read; the file is replaced at once (temporary file beside it, synced, renamed over it), so
// a failure leaves the original as it was.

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
  // declaration or text that is not UTF-8, inflates past the limits or refers outside the
  // sheet's limits.
  static std::unique_ptr<Document> Open(const std::filesystem::path& file, const Limits& limits = {});
  // The same for a package held in memory; name stands for the file in messages.
  static std::unique_ptr<Document> FromBytes(std::string_view bytes, std::string name, const Limits& limits = {});
  // A new workbook with one empty sheet named "Sheet1".
  static std::unique_ptr<Document> Create();

  // Writes the workbook to file. Fails with error 75 naming the file and the part; the file at
  // the target is then as it was before.
  void Save(const std::filesystem::path& file);
  // The package a save would write, in memory; the document then counts as saved.
  std::string ToBytes();

  std::vector<std::unique_ptr<Sheet>>& Sheets();
  // Appends a new worksheet.
  Sheet& AddSheet(std::string name);
  SharedStrings& Strings();
  Styles& StyleSheet();
  std::vector<DefinedName>& Names();
  std::vector<CustomProperty>& Properties();
  CodeProject& Code();
  // Whether the package carries a binary macro project (kept untouched, never edited).
  bool HasBinaryCodeProject() const;
  // Serial numbers count from 1904-01-01 instead of 1899-12-30.
  bool Date1904() const;
  // The index in Sheets() of the active tab, which may be a chart sheet.
  int ActiveSheet() const;
  void ActiveSheet(int index);
  // The active tab as a worksheet; nullptr when it is a chart (or other) sheet, or there is none.
  Sheet* ActiveWorksheet();
  // How many of the sheets are worksheets (not chart sheets); a book may have none.
  size_t WorksheetCount() const;

  // The names of the parts in package order, and the bytes of a part we do not model (for
  // checks that such parts travel untouched); nothing for a modelled or missing part.
  std::vector<std::string> PartNames() const;
  std::optional<std::string> RawPart(std::string_view name) const;

 private:
  Document();
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace xlsx
