/*
 * Turns relationship targets into part names and back by plain string work, with no look at which
 * parts exist. Resolve joins a target to the folder of its source and then works off the "." and
 * ".." segments; Relative goes the other way. Both take the folder from FolderOf, whose closing
 * slash lets the pieces be joined or cut without further checks.
 */
#include "platform/xlsx/PartPath.h"

#include <vector>

namespace xlsx::PartPath {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds upper case letters to lower case, so "2F" and "2f" read the same.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape that is cut short or has a non-hex digit stays as it stands: "%4" and "%zz" come
    // out unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string Resolve(std::string_view source, std::string_view target) {
  // Decoding comes before the split, so an escaped slash or dot counts as a real one. From
  // "xl/worksheets/sheet1.xml", "../media/a%20b.png" joins to "xl/worksheets/../media/a b.png" and
  // ends as "xl/media/a b.png".
  const std::string joined = !target.empty() && target.front() == '/' ? PercentDecoded(target.substr(1))
                                                                      : FolderOf(source) + PercentDecoded(target);
  // The segments are views into `joined`, which must stay unchanged until `out` is built.
  std::vector<std::string_view> segments;
  const std::string_view all = joined;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('/', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view segment = all.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view s : segments) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

std::string RelationshipsOf(std::string_view part) {
  const size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

std::string Relative(std::string_view source, std::string_view part) {
  const std::string folder = FolderOf(source);
  // From "xl/workbook.xml", "xl/worksheets/sheet1.xml" gives "worksheets/sheet1.xml" and
  // "docProps/app.xml" gives "/docProps/app.xml". A source at the top has no folder, so its
  // targets are absolute.
  if (!folder.empty() && part.starts_with(folder)) return std::string(part.substr(folder.size()));
  return "/" + std::string(part);
}

std::string FolderOf(std::string_view part) {
  const size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

}  // namespace xlsx::PartPath
