#pragma once
// The names of a package's parts as relationships write them: the part a target names, seen
// from the part that holds the relationship; the relationships part of a part; and the target
// a relationship writes for a part.

#include <string>
#include <string_view>

namespace xlsx::PartPath {

// The part a relationship target names, seen from `source` ("xl/workbook.xml" and
// "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml"). Percent escapes are decoded, "."
// and ".." resolved; ".." never climbs above the package.
std::string Resolve(std::string_view source, std::string_view target);
// The relationships part of a part: "xl/_rels/workbook.xml.rels"; for "" the package's own
// "_rels/.rels".
std::string RelationshipsOf(std::string_view part);
// The target a relationship from `source` writes for `part`: relative below the source's
// folder, absolute elsewhere.
std::string Relative(std::string_view source, std::string_view part);
// The folder of a part with its closing slash ("xl/"), or "" at the top of the package.
std::string FolderOf(std::string_view part);

}  // namespace xlsx::PartPath
