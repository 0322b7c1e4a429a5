// Hostile workbooks must cost time in proportion to their size: reads an element with many
// attributes and a package with many parts at a small and a ten times larger size, and prints
// the time per item of the large one as a ratio to the small one's, measured in the same run.
// Target: each ratio at most 3. Linear work gives about 1 (a little more as the hash sets outgrow
// the caches); work that grows with the square of the input gives about 10.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/com/Error.h"
#include "platform/xlsx/Document.h"
#include "platform/xlsx/ZipArchive.h"

namespace {

const char* kWorkbookParts[][2] = {
    {"[Content_Types].xml",
     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
     "<Override PartName=\"/xl/workbook.xml\" "
     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
    {"_rels/.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
     "Target=\"xl/workbook.xml\"/></Relationships>"},
    {"xl/workbook.xml",
     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
     "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
    {"xl/_rels/workbook.xml.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
     "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
};

std::string Package(const std::string& sheet, int extraParts) {
  xlsx::ZipWriter writer("bench");
  for (const auto& part : kWorkbookParts) writer.Add(part[0], part[1]);
  writer.Add("xl/worksheets/sheet1.xml", sheet);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(extraParts));
  for (int i = 0; i < extraParts; ++i) names.push_back("xl/media/part" + std::to_string(i) + ".bin");
  for (const std::string& name : names) writer.Add(name, "", true);
  return writer.Finish();
}

std::string SheetWithAttributes(int count) {
  std::string row = "<row r=\"1\"";
  for (int i = 0; i < count; ++i) row += " a" + std::to_string(i) + "=\"1\"";
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + row +
         "/></sheetData></worksheet>";
}

// Seconds per item of reading the package, the best of three runs.
double PerItem(const std::string& package, int items) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    try {
      xlsx::Document::FromBytes(package, "bench.xlsx");
    } catch (const com::Error& e) {
      std::fprintf(stderr, "refused: %s\n", e.Description().c_str());
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best / items;
}

bool Report(const char* what, int small, const std::function<std::string(int)>& make) {
  const double a = PerItem(make(small), small);
  const double b = PerItem(make(small * 10), small * 10);
  const double ratio = b / a;
  std::printf("%s: %d items %.3f us each, %d items %.3f us each, ratio %.2f (target <= 3)\n", what, small, a * 1e6,
              small * 10, b * 1e6, ratio);
  return ratio <= 3;
}

}  // namespace

int main() {
  bool met = Report("attributes on one element", 20000, [](int n) { return Package(SheetWithAttributes(n), 0); });
  met = Report("parts in one package", 10000, [](int n) { return Package(SheetWithAttributes(1), n); }) && met;
  std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
  return met ? 0 : 1;
}
