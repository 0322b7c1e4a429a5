/*
 * Answers and edits the types of package parts directly on the parsed XML tree. There is no second
 * model beside it: lookups and edits walk the root's children, and Save writes out the same tree,
 * so Load has to fill it first.
 */
#include "platform/xlsx/ContentTypes.h"

#include "platform/base/Text.h"
#include "platform/xlsx/PugiParts.h"

namespace xlsx {

using detail::Attr;
using detail::LocalName;

namespace {

// Names in the XML begin with a slash and callers' names do not, so the methods below add it
// before this exact comparison.
bool IsOverrideOf(const pugi::xml_node& node, std::string_view partName) {
  return LocalName(node) == "Override" && partName == Attr(node, "PartName").as_string();
}

}  // namespace

struct ContentTypes::Dom {
  pugi::xml_document doc;
};

ContentTypes::ContentTypes() : m_pDom(std::make_unique<Dom>()) {}
// Defined here because the unique_ptr can delete Dom only where that type is complete.
ContentTypes::~ContentTypes() = default;

void ContentTypes::Load(std::string_view xml, const std::string& place) { detail::LoadDom(m_pDom->doc, xml, place); }

std::string ContentTypes::TypeOf(std::string_view part) const {
  const std::string name = "/" + std::string(part);
  const size_t dot = part.rfind('.');
  const std::string extension = dot == std::string_view::npos ? "" : base::LowerCase(part.substr(dot + 1));
  std::string byExtension;
  for (pugi::xml_node o = m_pDom->doc.document_element().first_child(); o; o = o.next_sibling()) {
    // An override ends the search, while a default is only remembered, since an override may still
    // follow it.
    if (IsOverrideOf(o, name)) return Attr(o, "ContentType").as_string();
    if (LocalName(o) == "Default" && base::EqualsNoCase(Attr(o, "Extension").as_string(), extension)) {
      byExtension = Attr(o, "ContentType").as_string();
    }
  }
  return byExtension;
}

void ContentTypes::SetOverride(std::string_view part, std::string_view type) {
  pugi::xml_node root = m_pDom->doc.document_element();
  const std::string name = "/" + std::string(part);
  for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling()) {
    if (IsOverrideOf(o, name)) {
      Attr(o, "ContentType").set_value(std::string(type).c_str());
      return;
    }
  }
  pugi::xml_node o = root.append_child("Override");
  o.append_attribute("PartName") = name.c_str();
  o.append_attribute("ContentType") = std::string(type).c_str();
}

void ContentTypes::RemoveOverride(std::string_view part) {
  pugi::xml_node root = m_pDom->doc.document_element();
  const std::string name = "/" + std::string(part);
  for (pugi::xml_node o = root.first_child(); o;) {
    // The next sibling is fetched first, as removing a node invalidates it.
    const pugi::xml_node next = o.next_sibling();
    if (IsOverrideOf(o, name)) root.remove_child(o);
    o = next;
  }
}

std::string ContentTypes::Save() const { return detail::SaveDom(m_pDom->doc); }

}  // namespace xlsx
