#pragma once
// One input of the workbook reader's fuzzing: a package, or (for input that is not a zip
// package) the text of the sheet part of a small package around it, so that the XML readers
// are reached without the zip checksums in the way. Reading it either succeeds, and the book
// is then written and read again, or fails with our error; anything else is a fault.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/com/Error.h"
#include "platform/xlsx/Document.h"
#include "platform/xlsx/ZipArchive.h"

namespace xlsxfuzz {

// Small limits, so that an input cannot take the fuzzer's memory.
inline xlsx::Limits FuzzLimits() {
  xlsx::Limits limits;
  limits.maxPartBytes = 8u << 20;
  limits.maxTotalBytes = 16u << 20;
  return limits;
}

inline std::string PackageAroundSheet(std::string_view sheet) {
  xlsx::ZipWriter writer("fuzz input");
  writer.Add("[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>");
  writer.Add("_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>");
  writer.Add("xl/workbook.xml",
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  writer.Add("xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
             "Target=\"sharedStrings.xml\"/></Relationships>");
  writer.Add("xl/sharedStrings.xml",
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si>"
             "<si><r><t>b</t></r></si></sst>");
  writer.Add("xl/worksheets/sheet1.xml", sheet);
  return writer.Finish();
}

// Throws com::Error for input the reader refuses, and std::logic_error when a book it read
// cannot be saved and read again.
inline void ReadWorkbookInput(std::string_view input) {
  const bool isPackage = input.starts_with("PK");
  const std::string wrapped = isPackage ? std::string() : PackageAroundSheet(input);
  auto doc = xlsx::Document::FromBytes(isPackage ? input : std::string_view(wrapped), "fuzz.xlsx", FuzzLimits());
  // What was read is written and read again: a save must never make a book we refuse.
  if (!doc->Sheets().empty() && !doc->Sheets()[0]->isChart) doc->Sheets()[0]->SetNumber(1, 1, 1);
  try {
    const std::string saved = doc->ToBytes();
    xlsx::Document::FromBytes(saved, "fuzz-saved.xlsx", FuzzLimits());
  } catch (const com::Error& e) {
    throw std::logic_error("a book that was read cannot be saved and read again: " + e.Description());
  }
}

}  // namespace xlsxfuzz
