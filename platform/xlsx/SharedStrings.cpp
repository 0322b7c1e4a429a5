/*
 * Reads the workbook's shared texts into a pool, hands out indexes into it and writes the pool
 * back. Load and Sheet's inline strings add texts through Append without looking for equal ones,
 * while Intern looks first and builds its lookup on the first call. Save leaves the pool as it is
 * and fills a map from old to new indexes. Saved then applies that same map to the pool, and
 * Sheet::Saved must apply it to the cells, or their indexes would point at other texts.
 */
#include "platform/xlsx/SharedStrings.h"

#include "platform/base/Text.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/XmlReader.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {

SharedStrings::SharedStrings() = default;
SharedStrings::~SharedStrings() = default;

void SharedStrings::Load(std::string_view xml, const std::string& place) {
  XmlReader reader(xml, place);
  std::string text;
  bool inItem = false;
  bool rich = false;
  size_t itemBegin = 0;
  int tDepth = 0;
  size_t skipDepth = 0;  // inside phonetic runs, whose text is not the cell's
  for (;;) {
    const XmlReader::Token t = reader.Next();
    if (t == XmlReader::Token::End) break;
    if (t == XmlReader::Token::StartElement) {
      const std::string_view name = reader.LocalName();
      if (name == "si") {
        inItem = true;
        rich = false;
        text.clear();
        itemBegin = reader.TokenEnd();
      } else if (inItem && (name == "rPh" || name == "phoneticPr")) {
        rich = true;
        if (skipDepth == 0) skipDepth = reader.Depth();
      } else if (inItem && name == "r") {
        rich = true;
      } else if (inItem && name == "t" && skipDepth == 0) {
        ++tDepth;
      }
    } else if (t == XmlReader::Token::EndElement) {
      const std::string_view name = reader.LocalName();
      // At an end tag Depth() has already dropped by one: an rPh opened at depth 3 ends with
      // Depth() at 2, so 2 + 1 matches and skipping stops.
      if (skipDepth != 0 && reader.Depth() + 1 == skipDepth) skipDepth = 0;
      if (name == "t" && tDepth > 0) --tDepth;
      if (name == "si" && inItem) {
        inItem = false;
        std::string decoded = DecodeCellEscapes(text);
        if (base::CharCount(decoded) > kMaxCellText)
          reader.Fail("a text longer than " + std::to_string(kMaxCellText) + " characters");
        const uint32_t index = Append(std::move(decoded));
        // Keeps the XML between the item's tags, so Save can put it back unescaped with its runs.
        if (rich) m_rich.emplace(index, std::string(xml.substr(itemBegin, reader.TokenBegin() - itemBegin)));
      }
    } else if (t == XmlReader::Token::Text && tDepth > 0 && skipDepth == 0) {
      reader.AppendText(text);
    }
  }
}

uint32_t SharedStrings::Intern(std::string_view text) {
  if (!m_bIndexed) {
    m_index.reserve(m_aTexts.size());
    for (uint32_t i = 0; i < m_aTexts.size(); ++i) {
      // Formatted texts are left out, so a plain text doesn't pick up their runs. Of equal texts,
      // emplace keeps the first index.
      if (!m_rich.contains(i)) m_index.emplace(m_aTexts[i], i);
    }
    m_bIndexed = true;
  }
  if (auto it = m_index.find(text); it != m_index.end()) return it->second;
  return Append(std::string(text));
}

uint32_t SharedStrings::Append(std::string text) {
  const uint32_t index = static_cast<uint32_t>(m_aTexts.size());
  m_aTexts.push_back(std::move(text));
  // The key must view the string stored in the deque, since the parameter is gone after the
  // return.
  if (m_bIndexed) m_index.emplace(m_aTexts.back(), index);
  return index;
}

std::string SharedStrings::Save(const std::vector<bool>& used, std::vector<uint32_t>& newIndex) const {
  newIndex.assign(m_aTexts.size(), 0);
  size_t count = 0;
  for (size_t i = 0; i < m_aTexts.size(); ++i) count += i < used.size() && used[i];
  std::string out;
  out.reserve(count * 24 + 256);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
  out += std::to_string(count);
  out += "\" uniqueCount=\"";
  out += std::to_string(count);
  out += "\">";
  uint32_t next = 0;
  for (size_t i = 0; i < m_aTexts.size(); ++i) {
    if (i >= used.size() || !used[i]) continue;
    // Unused texts keep 0 in the map: used flags 1, 0, 1 give 0, 0, 1, so only entries of used
    // texts mean anything.
    newIndex[i] = next++;
    if (auto rich = m_rich.find(static_cast<uint32_t>(i)); rich != m_rich.end()) {
      out += "<si>";
      out += rich->second;
      out += "</si>";
      continue;
    }
    const std::string& text = m_aTexts[i];
    const bool keepSpaces = !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\n' ||
                                              text.back() == '\n' || text.find('\t') != std::string::npos);
    out += keepSpaces ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendEscaped(out, text);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

// Takes the flags and map of the preceding Save. Both walk the pool in the same order, so each
// text lands at its newIndex.
void SharedStrings::Saved(const std::vector<bool>& used, const std::vector<uint32_t>& newIndex) {
  std::deque<std::string> texts;
  std::unordered_map<uint32_t, std::string> rich;
  for (size_t i = 0; i < m_aTexts.size(); ++i) {
    if (i >= used.size() || !used[i]) continue;
    if (auto it = m_rich.find(static_cast<uint32_t>(i)); it != m_rich.end()) {
      rich.emplace(newIndex[i], std::move(it->second));
    }
    texts.push_back(std::move(m_aTexts[i]));
  }
  m_aTexts = std::move(texts);
  m_rich = std::move(rich);
  // The keys view strings of the replaced pool, so the next Intern must build the index again.
  m_index.clear();
  m_bIndexed = false;
}

}  // namespace xlsx
