/*
 * Loads small XML parts into pugixml trees, finds nodes in them by local name and writes them back
 * as text. LoadDom looks for a document type in the raw bytes before parsing, then throws on
 * malformed XML. The lookups ignore namespace prefixes, since files may bind the same namespace to
 * different ones, and give empty handles when nothing fits. pugixml lets those be read on, so
 * callers can chain calls without a check at each step.
 */
#include "platform/xlsx/PugiParts.h"

#include "platform/base/Text.h"
#include "platform/xlsx/FileError.h"

namespace xlsx::detail {
namespace {

bool HasDocumentType(std::string_view data) {
  // A declaration can only come before the root; look for it case-insensitively anywhere, as
  // a hostile file need not be well-formed.
  for (size_t at = data.find("<!"); at != std::string_view::npos; at = data.find("<!", at + 2)) {
    const std::string_view head = data.substr(at + 2);
    if (base::StartsWithNoCase(head, "DOCTYPE") || base::StartsWithNoCase(head, "ENTITY")) return true;
  }
  return false;
}

// pugixml hands its output over in chunks, so each write appends.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

void LoadDom(pugi::xml_document& doc, std::string_view data, const std::string& place) {
  if (HasDocumentType(data))
    throw com::Error(kFileFormatError, "xlsx",
                     place + ": a document type declaration is not allowed in a workbook part");
  // load_buffer copies the data, so `data` need not outlive the tree. parse_ws_pcdata_single keeps
  // text made of white space alone when it is the only child of its element, as in "<t> </t>"; the
  // default flags would drop it.
  const pugi::xml_parse_result result = doc.load_buffer(
      data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
  if (!result) {
    throw com::Error(
        kFileFormatError, "xlsx",
        place + ": malformed XML (" + result.description() + " at offset " + std::to_string(result.offset) + ")");
  }
  if (!doc.document_element()) throw com::Error(kFileFormatError, "xlsx", place + ": the part holds no element");
}

std::string SaveDom(const pugi::xml_document& doc) {
  StringWriter writer;
  writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
    // The standard declaration is already in `out`; a second one would make the XML malformed.
    if (child.type() == pugi::node_declaration) continue;
    child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  }
  return writer.out;
}

// "x:sheet" gives "sheet". The view points into the name held by the tree, so it must not be used
// after the node is renamed or removed.
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && LocalName(child) == localName) return child;
  }
  return {};
}

// With both "id" and "r:id" on one element, the one written first is returned for "id".
pugi::xml_attribute Attr(const pugi::xml_node& node, std::string_view localName) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    const size_t colon = name.find(':');
    if (colon != std::string_view::npos) name = name.substr(colon + 1);
    if (name == localName) return a;
  }
  return {};
}

}  // namespace xlsx::detail
