#pragma once
// Inside this library only: the small parts (workbook, styles, relationships, content types,
// properties) are read into pugixml trees. Never included by a public header.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace xlsx::detail {

// Parses a part, refusing a document type declaration; fails naming the place and the offset.
void LoadDom(pugi::xml_document& doc, std::string_view data, const std::string& place);
// The part's text with the standard declaration, nothing reformatted.
std::string SaveDom(const pugi::xml_document& doc);
// The element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node);
// The first child element of that local name, or an empty node.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName);
// The attribute of that local name (any prefix), or an empty attribute.
pugi::xml_attribute Attr(const pugi::xml_node& node, std::string_view localName);

}  // namespace xlsx::detail
