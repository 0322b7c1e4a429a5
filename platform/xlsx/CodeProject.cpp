/*
 * Turns the code project's components into XML text and back. Load parses a part into the
 * component list, and Save writes the list out in the same order. The parsed XML is not kept, so
 * what Load does not read is gone after a round trip.
 */
#include "platform/xlsx/CodeProject.h"

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/PugiParts.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {

void CodeProject::Load(std::string_view xml, const std::string& place) {
  pugi::xml_document doc;
  detail::LoadDom(doc, xml, place);
  const pugi::xml_node root = doc.document_element();
  if (detail::LocalName(root) != "codeProject") {
    throw com::Error(kFileFormatError, "xlsx", place + ": the root element is not a codeProject");
  }
  // The old components go only once the root is accepted, so a wrong root leaves the list as it
  // was.
  components.clear();
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (detail::LocalName(c) != "component") continue;
    CodeComponent component;
    component.name = c.attribute("name").as_string();
    // A component without a type counts as a standard module.
    component.type = c.attribute("type").as_int(1);
    if (component.name.empty()) throw com::Error(kFileFormatError, "xlsx", place + ": a component without a name");
    for (pugi::xml_node line = c.first_child(); line; line = line.next_sibling()) {
      if (detail::LocalName(line) == "line") component.lines.push_back(line.text().get());
    }
    components.push_back(std::move(component));
  }
}

std::string CodeProject::Save() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<codeProject>";
  for (const CodeComponent& c : components) {
    out += "<component name=\"" + Escaped(c.name, true) + "\" type=\"" + std::to_string(c.type) + "\">";
    for (const std::string& line : c.lines) {
      // An empty line still needs its element, because Load makes one line of each; without it the
      // following lines would move up.
      if (line.empty()) {
        out += "<line/>";
      } else {
        out += "<line xml:space=\"preserve\">";
        // Control characters cannot be carried by XML; a code line holds none we keep.
        std::string clean;
        // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and so
        // as control characters.
        for (char ch : line) clean += (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') ? ' ' : ch;
        for (char ch : clean) {
          switch (ch) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += ch;
          }
        }
        out += "</line>";
      }
    }
    out += "</component>";
  }
  out += "</codeProject>";
  return out;
}

bool CodeProject::HasContent() const {
  for (const CodeComponent& c : components) {
    if (c.type != 100 || !c.lines.empty()) return true;
  }
  return false;
}

}  // namespace xlsx
