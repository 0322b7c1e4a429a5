/*
 * Reads the sheet list, defined names, date system and active tab out of the workbook's XML tree,
 * and writes sheets, names and tab back into that same tree. Loading comes first and keeps the
 * place for errors raised by later reads. Composing edits the tree in place and then writes it
 * out, so later reads see what was composed. The sheets element is found or made early, because
 * the names and views are positioned relative to it.
 */
#include "platform/xlsx/WorkbookPart.h"

#include <unordered_map>

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/PugiParts.h"
#include "platform/xlsx/Sheet.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {

using detail::Attr;
using detail::Child;
using detail::LocalName;

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The prefix the part binds to the relationships namespace ("r" when it binds none yet).
std::string RelationshipsPrefix(pugi::xml_node workbook) {
  std::string prefix = "r";
  for (pugi::xml_attribute a = workbook.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns:") && std::string_view(a.value()) == kRelationshipsNs) {
      // Drops the six characters of "xmlns:", so "xmlns:rel" yields "rel".
      prefix = std::string(name.substr(6));
    }
  }
  // Without the declaration, the id attribute that WriteSheetEntry puts on a new sheet would have
  // an unbound prefix.
  if (!workbook.attribute(("xmlns:" + prefix).c_str())) {
    workbook.append_attribute(("xmlns:" + prefix).c_str()) = kRelationshipsNs;
  }
  return prefix;
}

// The schema fixes the order of the workbook's children, so a missing list goes after the views,
// or failing that after the properties, or else first.
pugi::xml_node SheetsElement(pugi::xml_node workbook) {
  if (pugi::xml_node sheets = Child(workbook, "sheets")) return sheets;
  pugi::xml_node after = Child(workbook, "bookViews");
  if (!after) after = Child(workbook, "workbookPr");
  return after ? workbook.insert_child_after("sheets", after) : workbook.prepend_child("sheets");
}

// One <sheet> as the list writes it: the one the part had for its relationship, or a new one.
void WriteSheetEntry(pugi::xml_node holder, const Sheet& sheet,
                     const std::unordered_map<std::string, pugi::xml_node>& byRel, const std::string& relPrefix) {
  pugi::xml_node node;
  // Copying the old entry keeps its sheetId and any attributes not handled here; only name and
  // state are brought up to date below.
  if (auto it = byRel.find(sheet.relId); it != byRel.end()) {
    node = holder.append_copy(it->second);
  } else {
    node = holder.append_child("sheet");
    node.append_attribute("name");
    node.append_attribute("sheetId") = sheet.sheetId;
    node.append_attribute((relPrefix + ":id").c_str()) = sheet.relId.c_str();
  }
  if (!node.attribute("name")) node.append_attribute("name");
  node.attribute("name").set_value(sheet.name.c_str());
  // A visible sheet has no state attribute, so one left from an earlier hidden state has to go.
  if (sheet.state.empty()) {
    node.remove_attribute("state");
  } else {
    if (!node.attribute("state")) node.append_attribute("state");
    node.attribute("state").set_value(sheet.state.c_str());
  }
}

void WriteSheets(pugi::xml_node sheets, const std::vector<std::unique_ptr<Sheet>>& all, const std::string& relPrefix) {
  // These nodes are handles into the list itself, not copies, so they are good only until the list
  // is emptied.
  std::unordered_map<std::string, pugi::xml_node> byRel;
  for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) byRel[Attr(s, "id").as_string()] = s;
  // The new entries are built in a separate document, in the order of the sheets given. Emptying
  // the list first would destroy the entries they are copied from. Old entries that no sheet
  // refers to are dropped this way.
  pugi::xml_document scratch;
  pugi::xml_node holder = scratch.append_child("holder");
  for (const auto& sheet : all) WriteSheetEntry(holder, *sheet, byRel, relPrefix);
  while (sheets.first_child()) sheets.remove_child(sheets.first_child());
  for (pugi::xml_node s = holder.first_child(); s; s = s.next_sibling()) sheets.append_copy(s);
}

// The defined names, after the elements the schema puts before them.
void WriteNames(pugi::xml_node workbook, pugi::xml_node sheets, const std::vector<DefinedName>& names) {
  // The old list goes first in every case, so with no names the part ends up without the element.
  workbook.remove_child(Child(workbook, "definedNames"));
  if (names.empty()) return;
  pugi::xml_node after = sheets;
  // Tried in schema order, so the last one found becomes the anchor; with neither present the
  // names follow the sheets directly.
  for (const char* n : {"functionGroups", "externalReferences"}) {
    if (pugi::xml_node found = Child(workbook, n)) after = found;
  }
  pugi::xml_node list = workbook.insert_child_after("definedNames", after);
  for (const DefinedName& n : names) {
    // Built as text because otherAttributes is already escaped XML with its own leading spaces, as
    // ReadName made it. Name and formula are raw and get escaped here.
    std::string xml = "<definedName name=\"" + Escaped(n.name, true) + "\"";
    if (n.localSheet >= 0) xml += " localSheetId=\"" + std::to_string(n.localSheet) + "\"";
    if (n.hidden) xml += " hidden=\"1\"";
    xml += n.otherAttributes + ">" + Escaped(n.formula) + "</definedName>";
    pugi::xml_document one;
    // The extra flag keeps a formula made up of nothing but white space, which the default parsing
    // would drop.
    one.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    list.append_copy(one.document_element());
  }
}

void WriteActiveTab(pugi::xml_node workbook, pugi::xml_node sheets, int activeTab) {
  pugi::xml_node view = Child(Child(workbook, "bookViews"), "workbookView");
  // A missing view already reads as tab 0, so one is created only for another tab. An existing
  // view gets the number even when it is 0.
  if (!view && activeTab != 0) {
    // The views come before the sheets.
    pugi::xml_node views = Child(workbook, "bookViews");
    if (!views) views = workbook.insert_child_before("bookViews", sheets);
    view = views.append_child("workbookView");
  }
  if (!view) return;
  if (!view.attribute("activeTab")) view.append_attribute("activeTab");
  view.attribute("activeTab") = activeTab;
}

DefinedName ReadName(const pugi::xml_node& n, size_t sheetCount, const std::string& place) {
  DefinedName name;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view an = a.name();
    if (an == "name") {
      name.name = a.value();
    } else if (an == "localSheetId") {
      name.localSheet = a.as_int(-1);
      // Sheets count from 0: with three of them, 0 to 2 pass and 3 fails.
      if (name.localSheet < 0 || static_cast<size_t>(name.localSheet) >= sheetCount) {
        // The name is taken from the element, since localSheetId may come before name and
        // name.name may still be empty.
        throw com::Error(kFileFormatError, "xlsx",
                         place + ": the defined name \"" + std::string(n.attribute("name").value()) +
                             "\" belongs to a sheet that does not exist (" + a.value() + ")");
      }
    } else if (an == "hidden") {
      name.hidden = a.as_bool();
    } else {
      // Escaped again because the parser has decoded the value, and led by a space so that
      // WriteNames can append the whole string after its own attributes.
      name.otherAttributes += " " + std::string(an) + "=\"" + Escaped(a.value(), true) + "\"";
    }
  }
  name.formula = n.text().get();
  // Tested after the loop, which catches both an absent and an empty name attribute.
  if (name.name.empty()) throw com::Error(kFileFormatError, "xlsx", place + ": a defined name without a name");
  return name;
}

}  // namespace

struct WorkbookPart::Dom {
  pugi::xml_document doc;
  pugi::xml_node Root() const { return doc.document_element(); }
};

WorkbookPart::WorkbookPart() : m_pDom(std::make_unique<Dom>()) {}
// Defined here, where Dom is complete, as the unique_ptr needs that to delete it.
WorkbookPart::~WorkbookPart() = default;

void WorkbookPart::Load(std::string_view xml, std::string place) {
  m_sPlace = std::move(place);
  detail::LoadDom(m_pDom->doc, xml, m_sPlace);
  if (LocalName(m_pDom->Root()) != "workbook") {
    throw com::Error(kFileFormatError, "xlsx", m_sPlace + ": the root element is not a workbook");
  }
}

std::vector<SheetEntry> WorkbookPart::Sheets() const {
  std::vector<SheetEntry> entries;
  // A workbook without the element gives an empty list, not an error.
  for (pugi::xml_node s = Child(m_pDom->Root(), "sheets").first_child(); s; s = s.next_sibling()) {
    if (LocalName(s) != "sheet") continue;
    SheetEntry entry;
    entry.name = Attr(s, "name").as_string();
    entry.sheetId = Attr(s, "sheetId").as_uint(0);
    entry.state = Attr(s, "state").as_string();
    entry.relId = Attr(s, "id").as_string();
    if (entry.name.empty()) throw com::Error(kFileFormatError, "xlsx", m_sPlace + ": a sheet without a name");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<DefinedName> WorkbookPart::Names(size_t sheetCount) const {
  std::vector<DefinedName> names;
  for (pugi::xml_node n = Child(m_pDom->Root(), "definedNames").first_child(); n; n = n.next_sibling()) {
    if (LocalName(n) == "definedName") names.push_back(ReadName(n, sheetCount, m_sPlace));
  }
  return names;
}

// Both spellings of an XML boolean count; an absent attribute means false.
bool WorkbookPart::Date1904() const {
  const std::string_view date1904 = Attr(Child(m_pDom->Root(), "workbookPr"), "date1904").as_string();
  return date1904 == "1" || date1904 == "true";
}

// The number comes as the part has it, not checked against the count of sheets.
int WorkbookPart::ActiveTab() const {
  return Attr(Child(Child(m_pDom->Root(), "bookViews"), "workbookView"), "activeTab").as_int(0);
}

// The prefix has to be settled before the sheets are written, since new entries use it.
// WriteSheets replaces the children of the list but not the list itself, so the handle still
// serves as the anchor for the names and the views.
std::string WorkbookPart::Compose(const std::vector<std::unique_ptr<Sheet>>& sheets,
                                  const std::vector<DefinedName>& names, int activeTab) {
  pugi::xml_node workbook = m_pDom->Root();
  const std::string relPrefix = RelationshipsPrefix(workbook);
  const pugi::xml_node list = SheetsElement(workbook);
  WriteSheets(list, sheets, relPrefix);
  WriteNames(workbook, list, names);
  WriteActiveTab(workbook, list, activeTab);
  return detail::SaveDom(m_pDom->doc);
}

}  // namespace xlsx
