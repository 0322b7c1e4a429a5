/*
 * Builds xlsx packages from a map of part names to contents, saves them and reads them back as
 * name and byte pairs. MinimalParts gives a one-sheet set that a test can alter before
 * PackageBytes zips it or WritePackage puts it on disk; ReadPackage goes the other way. XML
 * fragments passed in are pasted without escaping, so callers must supply well-formed markup.
 */
#pragma once
// Small workbook packages written part by part, so that a test shows the XML it feeds in.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/xlsx/ZipArchive.h"
#include "tests/support/FileBytes.h"

namespace testsupport {

using Parts = std::map<std::string, std::string>;

// The before and after fragments become siblings of sheetData. The schema fixes their order: cols,
// for example, goes before it and mergeCells after it.
inline std::string SheetXml(const std::string& sheetData, const std::string& before = "",
                            const std::string& after = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
         before + "<sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>";
}

// A workbook with one sheet "Data" whose sheetData is given, plus shared strings and names.
inline Parts MinimalParts(const std::string& sheetData, const std::string& sharedStrings = "",
                          const std::string& definedNames = "") {
  Parts parts;
  parts["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "</Types>";
  parts["_rels/.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  // Relationship ids are local to their rels part, so this rId1 is looked up in
  // xl/_rels/workbook.xml.rels and leads to the sheet, although _rels/.rels has an rId1 too. The
  // definedNames wrapper is left out when there are no names.
  parts["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
      (definedNames.empty() ? "" : "<definedNames>" + definedNames + "</definedNames>") + "</workbook>";
  // The closing tag is held back until the shared strings relationship has had its chance to be
  // appended. Targets are relative to xl/, so worksheets/sheet1.xml means
  // xl/worksheets/sheet1.xml.
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>";
  // The relationship and its part are added together, so the package never links to a shared
  // strings part it does not hold.
  if (!sharedStrings.empty()) {
    rels +=
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>";
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>";
  }
  parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
  parts["xl/worksheets/sheet1.xml"] = SheetXml(sheetData);
  return parts;
}

inline std::string PackageBytes(const Parts& parts) {
  xlsx::ZipWriter writer("test package");
  // The map iterates in byte order of the names, so the MinimalParts entries go in as
  // [Content_Types].xml, _rels/.rels and then the xl/ parts, whatever order they were assigned in.
  for (const auto& [name, data] : parts) writer.Add(name, data);
  return writer.Finish();
}

// Declared ahead of its definition because WritePackage calls it first.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

inline void WritePackage(const std::filesystem::path& file, const Parts& parts) {
  WriteBytes(file, PackageBytes(parts));
}

// Every part of a package in its order, with its bytes.
inline std::vector<std::pair<std::string, std::string>> ReadPackage(const std::filesystem::path& file) {
  xlsx::ZipArchive zip(file, {});
  std::vector<std::pair<std::string, std::string>> parts;
  for (size_t i = 0; i < zip.Entries().size(); ++i) {
    // An entry with an empty name is left out of the result, but i still counts it, because Read
    // takes the position within Entries().
    if (!zip.Entries()[i].name.empty()) parts.emplace_back(zip.Entries()[i].name, zip.Read(i));
  }
  return parts;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  // Binary mode prevents newline translation, which would corrupt zip data on platforms that do
  // it; trunc leaves no tail of a longer earlier file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace testsupport
