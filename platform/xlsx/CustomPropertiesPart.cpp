/*
 * Converts custom document properties between the package's XML and a plain list. Load sorts the
 * many value kinds of the format into the five types of CustomProperty, and Save writes one fixed
 * kind for each type, so the list and not the original markup is what survives.
 */
#include "platform/xlsx/CustomPropertiesPart.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/FileTime.h"
#include "platform/xlsx/PugiParts.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {

using detail::Attr;
using detail::LocalName;

namespace {

// The format id every custom property carries.
constexpr const char* kFormatId = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";

constexpr std::array<std::string_view, 10> kIntegerKinds = {"i1",  "i2",  "i4",  "i8",  "int",
                                                            "ui1", "ui2", "ui4", "ui8", "uint"};

bool IsIntegerKind(std::string_view kind) {
  for (const std::string_view k : kIntegerKinds) {
    if (k == kind) return true;
  }
  return false;
}

CustomProperty ReadProperty(const pugi::xml_node& p, const std::string& place) {
  CustomProperty prop;
  prop.name = Attr(p, "name").as_string();
  prop.linkTarget = Attr(p, "linkTarget").as_string();
  pugi::xml_node value;
  // The value is the first child that is an element; text or comments before it are passed over.
  for (pugi::xml_node c = p.first_child(); c && !value; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) value = c;
  }
  const std::string_view kind = LocalName(value);
  const std::string text = value.text().get();
  if (kind == "bool") {
    prop.type = CustomProperty::Type::Boolean;
    // Besides "true" and "1", "-1" counts as true; other texts give false and no error.
    prop.boolean = text == "true" || text == "1" || text == "-1";
  } else if (IsIntegerKind(kind)) {
    prop.type = CustomProperty::Type::Integer;
    prop.number = std::strtod(text.c_str(), nullptr);
  } else if (kind == "r4" || kind == "r8" || kind == "decimal") {
    prop.type = CustomProperty::Type::Float;
    prop.number = std::strtod(text.c_str(), nullptr);
  } else if (kind == "filetime" || kind == "date") {
    prop.type = CustomProperty::Type::Date;
    const auto serial = FileTime::Parse(text);
    // A date that cannot be parsed fails the whole load, because a number of 0 would pass for a
    // real date.
    if (!serial) {
      throw com::Error(kFileFormatError, "xlsx",
                       place + ": the property \"" + prop.name + "\" has a malformed date \"" + text + "\"");
    }
    prop.number = *serial;
  } else {
    // Kinds not listed above, such as lpwstr, are taken as text.
    prop.type = CustomProperty::Type::Text;
    prop.text = text;
  }
  if (prop.name.empty()) throw com::Error(kFileFormatError, "xlsx", place + ": a property without a name");
  return prop;
}

std::string ValueXml(const CustomProperty& p) {
  char number[40];
  switch (p.type) {
    case CustomProperty::Type::Boolean: return p.boolean ? "<vt:bool>true</vt:bool>" : "<vt:bool>false</vt:bool>";
    case CustomProperty::Type::Text: return "<vt:lpwstr>" + Escaped(p.text) + "</vt:lpwstr>";
    case CustomProperty::Type::Integer:
      // This format never uses an exponent: a million becomes "1000000" and not "1e+06".
      std::snprintf(number, sizeof number, "%.0f", p.number);
      return std::string("<vt:i4>") + number + "</vt:i4>";
    case CustomProperty::Type::Float:
      // Seventeen significant digits are enough for a double to be read back as the same number;
      // 0.1 is written as 0.10000000000000001.
      std::snprintf(number, sizeof number, "%.17g", p.number);
      return std::string("<vt:r8>") + number + "</vt:r8>";
    case CustomProperty::Type::Date: return "<vt:filetime>" + FileTime::Text(p.number) + "</vt:filetime>";
  }
  // Reached only for a value outside the enumeration, since each listed type returns above.
  return "";
}

}  // namespace

std::vector<CustomProperty> CustomPropertiesPart::Load(std::string_view xml, const std::string& place) {
  pugi::xml_document doc;
  detail::LoadDom(doc, xml, place);
  std::vector<CustomProperty> properties;
  for (pugi::xml_node p = doc.document_element().first_child(); p; p = p.next_sibling()) {
    if (LocalName(p) == "property") properties.push_back(ReadProperty(p, place));
  }
  return properties;
}

std::string CustomPropertiesPart::Save(const std::vector<CustomProperty>& properties) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
  int pid = 2;  // the first id a property may have
  for (const CustomProperty& p : properties) {
    // Ids are given out anew by position: three properties get 2, 3 and 4, whatever ids they had
    // when they were read.
    xml += "<property fmtid=\"" + std::string(kFormatId) + "\" pid=\"" + std::to_string(pid++) + "\" name=\"" +
           Escaped(p.name, true) + "\"";
    // The attribute is left out for an unlinked property, which Load then reads back as an empty
    // target.
    if (!p.linkTarget.empty()) xml += " linkTarget=\"" + Escaped(p.linkTarget, true) + "\"";
    xml += ">" + ValueXml(p) + "</property>";
  }
  return xml + "</Properties>";
}

}  // namespace xlsx
