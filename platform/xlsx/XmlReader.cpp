/*
 * Splits UTF-8 XML into start, end and text tokens by moving one position, m_pos, forward through
 * the input. Next reads a token, hands start tags to ParseStartTag and other declarations to
 * SkipMarkupDeclaration, and checks nesting against a stack of open names. Names, text and
 * attribute values are views into the input, so the caller must keep that text alive while the
 * reader is used. Entities are replaced later, when AttributeValue or AppendText asks for it.
 * SkipElement and ReadElementText drive Next themselves and expect to be called right after a
 * StartElement.
 */
#include "platform/xlsx/XmlReader.h"

#include <cstring>

#include "platform/base/Text.h"
#include "platform/xlsx/FileError.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {
namespace {

inline bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
// Names are defined by what ends them, so the bytes of non-ASCII letters count as name characters
// without decoding UTF-8.
inline bool IsNameChar(char c) {
  return !(IsSpace(c) || c == '>' || c == '/' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '\0');
}

}  // namespace

XmlReader::XmlReader(std::string_view xml, std::string place) : m_xml(xml), m_sPlace(std::move(place)) {
  if (m_xml.size() >= 2 && ((m_xml[0] == '\xFF' && m_xml[1] == '\xFE') || (m_xml[0] == '\xFE' && m_xml[1] == '\xFF'))) {
    Fail("UTF-16 text is not supported in a workbook part");
  }
  // Offsets go on counting the three bytes of the mark, so the first token then begins at offset
  // 3.
  if (m_xml.size() >= 3 && m_xml.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
  m_aStack.reserve(16);
  m_aAttributes.reserve(8);
}

std::string_view XmlReader::LocalName() const {
  const size_t colon = m_name.find(':');
  return colon == std::string_view::npos ? m_name : m_name.substr(colon + 1);
}

void XmlReader::Fail(std::string_view what) const {
  size_t line = 1;
  const size_t end = std::min(m_tokenBegin, m_xml.size());
  for (size_t i = 0; i < end; ++i) line += m_xml[i] == '\n';
  throw FileError(
      m_sPlace, "",
      std::string(what) + " (line " + std::to_string(line) + ", offset " + std::to_string(m_tokenBegin) + ")");
}

// Copies runs of plain text and replaces the references between them. Text before a bad reference
// is already in out when this throws. With a null where, the error carries no place or line.
void XmlReader::Unescape(std::string_view raw, std::string& out, const XmlReader* where) {
  size_t i = 0;
  while (i < raw.size()) {
    const size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      return;
    }
    out.append(raw.substr(i, amp - i));
    const size_t semi = raw.find(';', amp);
    // At most 11 characters may stand between '&' and ';', enough for "#x10FFFF" with its 8. The
    // limit keeps a stray '&' from pairing with a semicolon far away.
    if (semi == std::string_view::npos || semi - amp > 12) {
      if (where) where->Fail("an unterminated entity reference");
      throw FileError("xml", "", "an unterminated entity reference");
    }
    const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
    if (entity == "lt")
      out += '<';
    else if (entity == "gt")
      out += '>';
    else if (entity == "amp")
      out += '&';
    else if (entity == "quot")
      out += '"';
    else if (entity == "apos")
      out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      uint32_t code = 0;
      const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
      const size_t start = hex ? 2 : 1;
      bool ok = entity.size() > start;
      // Builds the number digit by digit: "#x41" gives 4, then 4 * 16 + 1 = 65, an 'A'.
      for (size_t k = start; k < entity.size() && ok; ++k) {
        const char c = entity[k];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
          digit = static_cast<uint32_t>(c - '0');
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
          digit = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        else
          ok = false;
        code = code * (hex ? 16 : 10) + digit;
        // Stopping at the first value past the Unicode range also keeps the next multiplication by
        // 16 within 32 bits, however many digits follow.
        if (code > 0x10FFFF) ok = false;
      }
      // Zero and the surrogate halves are refused because neither is a character in XML.
      if (!ok || code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
        if (where) where->Fail("an invalid character reference &" + std::string(entity) + ";");
        throw FileError("xml", "", "an invalid character reference");
      }
      AppendUtf8(out, code);
    } else {
      if (where) where->Fail("an unknown entity &" + std::string(entity) + ";");
      throw FileError("xml", "", "an unknown entity");
    }
    i = semi + 1;
  }
}

// Takes the first match in the order written: asked for "id", it finds "id" or "r:id", whichever
// comes first. The prefix is cut only when the lengths differ, since a name of equal length can
// match only whole.
std::optional<std::string_view> XmlReader::RawAttribute(std::string_view localName) const {
  for (const Attribute& a : m_aAttributes) {
    std::string_view n = a.name;
    if (n.size() != localName.size()) {
      const size_t colon = n.find(':');
      if (colon == std::string_view::npos) continue;
      n = n.substr(colon + 1);
    }
    if (n == localName) return a.raw;
  }
  return std::nullopt;
}

std::string XmlReader::AttributeValue(std::string_view localName) const {
  std::string out;
  if (auto raw = RawAttribute(localName)) Unescape(*raw, out, this);
  return out;
}

void XmlReader::AppendText(std::string& out) const {
  // Text without '&' is appended directly, and so is CDATA, where "&lt;" means those four
  // characters.
  if (m_bCData || !m_bTextEntities) {
    out.append(m_text);
  } else {
    Unescape(m_text, out, this);
  }
}

void XmlReader::SkipMarkupDeclaration() {
  // At "<!" or "<?": comments, CDATA (handled by the caller), processing instructions.
  if (m_xml.compare(m_pos, 4, "<!--") == 0) {
    // The search starts behind the opening four characters, so the dashes of "<!-->" cannot serve
    // as its end as well.
    const size_t end = m_xml.find("-->", m_pos + 4);
    if (end == std::string_view::npos) Fail("an unterminated comment");
    m_pos = end + 3;
  } else if (m_xml.compare(m_pos, 2, "<?") == 0) {
    const size_t end = m_xml.find("?>", m_pos + 2);
    if (end == std::string_view::npos) Fail("an unterminated processing instruction");
    m_pos = end + 2;
  } else {
    const std::string_view rest = m_xml.substr(m_pos);
    if (base::StartsWithNoCase(rest, "<!DOCTYPE") || base::StartsWithNoCase(rest, "<!ENTITY")) {
      Fail("a document type declaration is not allowed in a workbook part");
    }
    Fail("unexpected markup");
  }
}

// Whether an element already has an attribute of that name. The few attributes of most
// elements are compared directly; past those a hash set keeps each check constant in time, so
// that an element with a hostile number of attributes costs no more than linear time.
bool XmlReader::IsRepeated(std::string_view name) {
  constexpr size_t kDirect = 8;
  if (m_aAttributes.size() < kDirect) {
    for (const Attribute& a : m_aAttributes) {
      if (a.name == name) return true;
    }
    return false;
  }
  // The ninth attribute finds the set empty and fills it with the eight before it; later ones find
  // it filled. ParseStartTag empties it for the next element, or names of the last one would count
  // as repeats.
  if (m_attributeNames.empty()) {
    for (const Attribute& a : m_aAttributes) m_attributeNames.insert(a.name);
  }
  // The insert both tests and records the name, so the caller must add the attribute when this
  // returns false. Names are compared with their prefixes: "a:id" and "b:id" may stand together.
  return !m_attributeNames.insert(name).second;
}

void XmlReader::ParseStartTag() {
  // m_pos is just after '<'.
  const size_t nameStart = m_pos;
  while (m_pos < m_xml.size() && IsNameChar(m_xml[m_pos])) ++m_pos;
  if (m_pos == nameStart) Fail("an element without a name");
  m_name = m_xml.substr(nameStart, m_pos - nameStart);
  m_aAttributes.clear();
  // Dropped whole: clearing keeps the buckets, which every later element would then sweep.
  if (!m_attributeNames.empty()) m_attributeNames = {};
  for (;;) {
    while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos])) ++m_pos;
    if (m_pos >= m_xml.size()) Fail("an unterminated element <" + std::string(m_name) + ">");
    const char c = m_xml[m_pos];
    if (c == '>') {
      ++m_pos;
      m_bEmpty = false;
      return;
    }
    if (c == '/') {
      if (m_pos + 1 >= m_xml.size() || m_xml[m_pos + 1] != '>') Fail("a malformed empty element");
      m_pos += 2;
      m_bEmpty = true;
      return;
    }
    const size_t attrStart = m_pos;
    while (m_pos < m_xml.size() && IsNameChar(m_xml[m_pos])) ++m_pos;
    if (m_pos == attrStart) Fail("a malformed attribute in <" + std::string(m_name) + ">");
    const std::string_view attrName = m_xml.substr(attrStart, m_pos - attrStart);
    while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos])) ++m_pos;
    if (m_pos >= m_xml.size() || m_xml[m_pos] != '=')
      Fail("an attribute without a value in <" + std::string(m_name) + ">");
    ++m_pos;
    while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos])) ++m_pos;
    if (m_pos >= m_xml.size() || (m_xml[m_pos] != '"' && m_xml[m_pos] != '\'')) Fail("an unquoted attribute value");
    const char quote = m_xml[m_pos++];
    // The value runs to the same kind of quote that opened it, so it may hold '>' and the other
    // quote.
    const size_t valueEnd = m_xml.find(quote, m_pos);
    if (valueEnd == std::string_view::npos) Fail("an unterminated attribute value");
    const std::string_view raw = m_xml.substr(m_pos, valueEnd - m_pos);
    if (raw.find('<') != std::string_view::npos) Fail("'<' inside an attribute value");
    if (IsRepeated(attrName)) Fail("the attribute " + std::string(attrName) + " given twice");
    m_aAttributes.push_back(Attribute{attrName, raw});
    m_pos = valueEnd + 1;
  }
}

XmlReader::Token XmlReader::Next() {
  // The second half of an empty element. m_name and the token offsets are left alone, so the
  // EndElement reports the same name and range as its StartElement.
  if (m_bPendingEnd) {
    m_bPendingEnd = false;
    m_aStack.pop_back();
    m_aAttributes.clear();
    return Token::EndElement;
  }
  for (;;) {
    // Set again on each pass, so skipped comments and blanks outside the root are not counted into
    // the token that follows.
    m_tokenBegin = m_pos;
    // The position stays at the end, so further calls return End again.
    if (m_pos >= m_xml.size()) {
      if (!m_aStack.empty()) Fail("the part ends inside <" + std::string(m_aStack.back()) + ">");
      if (!m_bSeenRoot) Fail("the part holds no element");
      return Token::End;
    }
    if (m_xml[m_pos] != '<') {
      const size_t lt = m_xml.find('<', m_pos);
      const size_t end = lt == std::string_view::npos ? m_xml.size() : lt;
      m_text = m_xml.substr(m_pos, end - m_pos);
      m_pos = end;
      if (m_aStack.empty()) {
        for (char c : m_text) {
          if (!IsSpace(c)) Fail("text outside the root element");
        }
        continue;
      }
      m_bCData = false;
      m_bTextEntities = std::memchr(m_text.data(), '&', m_text.size()) != nullptr;
      return Token::Text;
    }
    if (m_pos + 1 >= m_xml.size()) Fail("a lone '<'");
    const char c = m_xml[m_pos + 1];
    if (c == '/') {
      m_pos += 2;
      const size_t nameStart = m_pos;
      while (m_pos < m_xml.size() && IsNameChar(m_xml[m_pos])) ++m_pos;
      m_name = m_xml.substr(nameStart, m_pos - nameStart);
      while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos])) ++m_pos;
      if (m_pos >= m_xml.size() || m_xml[m_pos] != '>') Fail("a malformed end tag");
      ++m_pos;
      // Names must agree as written, prefix included.
      if (m_aStack.empty() || m_aStack.back() != m_name) {
        Fail("the end tag </" + std::string(m_name) + "> does not match" +
             (m_aStack.empty() ? std::string() : " <" + std::string(m_aStack.back()) + ">"));
      }
      m_aStack.pop_back();
      m_aAttributes.clear();
      return Token::EndElement;
    }
    // CDATA must be caught before the general '!' case, because SkipMarkupDeclaration refuses it
    // as unexpected markup.
    if (c == '!' && m_xml.compare(m_pos, 9, "<![CDATA[") == 0) {
      if (m_aStack.empty()) Fail("CDATA outside the root element");
      const size_t end = m_xml.find("]]>", m_pos + 9);
      if (end == std::string_view::npos) Fail("an unterminated CDATA section");
      m_text = m_xml.substr(m_pos + 9, end - m_pos - 9);
      m_pos = end + 3;
      m_bCData = true;
      m_bTextEntities = false;
      return Token::Text;
    }
    // A comment inside text splits it: "a<!-- -->b" arrives as two Text tokens.
    if (c == '!' || c == '?') {
      SkipMarkupDeclaration();
      continue;
    }
    ++m_pos;
    if (m_aStack.empty() && m_bSeenRoot) Fail("a second root element");
    ParseStartTag();
    m_bSeenRoot = true;
    m_aStack.push_back(m_name);
    if (m_bEmpty) m_bPendingEnd = true;
    return Token::StartElement;
  }
}

// The depth counts the current element itself, so the loop ends once its own end tag has been
// taken off the stack.
void XmlReader::SkipElement() {
  const size_t depth = m_aStack.size();
  if (m_bPendingEnd) {
    Next();
    return;
  }
  while (m_aStack.size() >= depth) {
    // At depth 0 the loop condition can never turn false; End is what stops it then.
    if (Next() == Token::End) return;
  }
}

// Joins the text at all levels below the element: "<t>a<b>c</b></t>" gives "ac". An empty element
// gives "", but its pending EndElement is still consumed.
std::string XmlReader::ReadElementText() {
  std::string out;
  const size_t depth = m_aStack.size();
  if (m_bPendingEnd) {
    Next();
    return out;
  }
  while (m_aStack.size() >= depth) {
    const Token t = Next();
    if (t == Token::Text) AppendText(out);
    if (t == Token::End) break;
  }
  return out;
}

}  // namespace xlsx
