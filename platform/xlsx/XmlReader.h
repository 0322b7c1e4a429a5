#pragma once
// A pull parser for the large parts (worksheets, shared strings): it walks the text once without
// building a tree, so a sheet of a million cells needs no more memory than its cells. It accepts
// well-formed XML in UTF-8 and refuses a document type declaration, and with it any entity
// definition, as every part of a workbook must.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace xlsx {

class XmlReader {
 public:
  enum class Token { StartElement, EndElement, Text, End };
  struct Attribute {
    std::string_view name;
    std::string_view raw;  // as written, entities not yet replaced
  };

  // place names the file and the part in error messages.
  XmlReader(std::string_view xml, std::string place);

  // The next token. An empty element gives a StartElement and then its EndElement. Fails with
  // error 1004 naming the place and the line for anything that is not well-formed.
  Token Next();

  // Of the current element (start or end): its name as written and without its prefix.
  std::string_view Name() const { return m_name; }
  std::string_view LocalName() const;
  bool IsEmptyElement() const { return m_bEmpty; }
  const std::vector<Attribute>& Attributes() const { return m_aAttributes; }
  // The raw value of an attribute by its name without prefix, or nothing.
  std::optional<std::string_view> RawAttribute(std::string_view localName) const;
  // The value of an attribute with entities replaced, or the empty text.
  std::string AttributeValue(std::string_view localName) const;

  // The text of the current Text token, entities replaced (CDATA taken as it is).
  void AppendText(std::string& out) const;
  std::string_view RawText() const { return m_text; }
  bool TextHasEntities() const { return m_bTextEntities; }

  // Skips the rest of the current start element, up to and including its end.
  void SkipElement();
  // Reads the text content of the current start element (nested markup ignored) up to its end.
  std::string ReadElementText();

  // Byte offsets of the current token in the input: where it begins and one past its end.
  size_t TokenBegin() const { return m_tokenBegin; }
  size_t TokenEnd() const { return m_pos; }
  size_t Depth() const { return m_aStack.size(); }

  [[noreturn]] void Fail(std::string_view what) const;

  // Replaces the five predefined entities and character references; fails for any other.
  static void Unescape(std::string_view raw, std::string& out, const XmlReader* where);

 private:
  void ParseStartTag();
  bool IsRepeated(std::string_view name);
  void SkipMarkupDeclaration();

  std::string_view m_xml;
  std::string m_sPlace;
  size_t m_pos = 0;
  size_t m_tokenBegin = 0;
  std::string_view m_name;
  std::string_view m_text;
  bool m_bTextEntities = false;
  bool m_bCData = false;
  bool m_bEmpty = false;
  bool m_bPendingEnd = false;
  bool m_bSeenRoot = false;
  std::vector<Attribute> m_aAttributes;
  std::unordered_set<std::string_view> m_attributeNames;  // filled only for elements with many attributes
  std::vector<std::string_view> m_aStack;
};

}  // namespace xlsx
