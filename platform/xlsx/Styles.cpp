/*
 * Keeps the styles part as an XML tree and, beside it, a small index taken from that tree: the
 * format id of each cell style, the custom format codes by id, and cached answers about dates.
 * Loading a part or creating the default one fills the tree and then rebuilds the index, so one of
 * the two has to come before the queries mean anything. Queries read the index, not the tree.
 * Adding a style writes to both, which must stay in step because a cell refers to a style by its
 * position. Saving writes out the tree.
 */
#include "platform/xlsx/Styles.h"

#include <map>
#include <vector>

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/NumberFormat.h"
#include "platform/xlsx/PugiParts.h"

namespace xlsx {

using detail::Attr;
using detail::Child;

namespace {

constexpr const char* kDefaultStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/>"
    "</fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Checked where a style is added, not on loading: a part that already holds more is still read.
constexpr size_t kMaxCellStyles = 64000;

}  // namespace

struct Styles::Impl {
  pugi::xml_document doc;
  // The position is the style number that cells use, so it must follow the order of the xf
  // elements in cellXfs.
  std::vector<int> xfFormat;  // numFmtId of each cell style
  std::map<int, std::string> custom;
  // As long as xfFormat; mutable because IsDateStyle fills it in on first use.
  mutable std::vector<int8_t> dateCache;  // -1 unknown, 0 no, 1 yes
  // Base style and format code to the style made for them. Without it, each repeated request would
  // append another copy, as WithFormat doesn't search the existing styles for a match.
  std::map<std::pair<uint32_t, std::string>, uint32_t> derived;
  bool changed = false;

  void Index() {
    xfFormat.clear();
    custom.clear();
    const pugi::xml_node sheet = doc.document_element();
    for (pugi::xml_node f = Child(sheet, "numFmts").first_child(); f; f = f.next_sibling()) {
      if (detail::LocalName(f) != "numFmt") continue;
      custom[Attr(f, "numFmtId").as_int(-1)] = Attr(f, "formatCode").as_string();
    }
    // Elements other than xf take no number; WithFormat counts the same way when it looks up the
    // original.
    for (pugi::xml_node xf = Child(sheet, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
      if (detail::LocalName(xf) != "xf") continue;
      xfFormat.push_back(Attr(xf, "numFmtId").as_int(0));
    }
    dateCache.assign(xfFormat.size(), -1);
  }
};

Styles::Styles() : m_pImpl(std::make_unique<Impl>()) {}
Styles::~Styles() = default;

void Styles::Load(std::string_view xml, const std::string& place) {
  detail::LoadDom(m_pImpl->doc, xml, place);
  if (detail::LocalName(m_pImpl->doc.document_element()) != "styleSheet") {
    throw com::Error(kFileFormatError, "xlsx", place + ": the root element is not a styleSheet");
  }
  m_pImpl->Index();
}

// Marked as changed at once, since this tree was not read from a part.
void Styles::CreateDefault() {
  m_pImpl->doc.load_string(kDefaultStyles);
  m_pImpl->Index();
  m_pImpl->changed = true;
}

size_t Styles::CellStyleCount() const { return m_pImpl->xfFormat.size(); }

int Styles::NumberFormatId(uint32_t style) const {
  return style < m_pImpl->xfFormat.size() ? m_pImpl->xfFormat[style] : 0;
}

// The part's own codes come first, so a numFmt entry that reuses a built-in id wins. An id known
// to neither reads as "General".
std::string Styles::FormatCode(uint32_t style) const {
  const int id = NumberFormatId(style);
  if (auto it = m_pImpl->custom.find(id); it != m_pImpl->custom.end()) return it->second;
  const std::string_view builtin = NumberFormat::Builtin(id);
  return builtin.empty() ? "General" : std::string(builtin);
}

bool Styles::IsDateStyle(uint32_t style) const {
  if (style >= m_pImpl->dateCache.size()) return false;
  int8_t& cached = m_pImpl->dateCache[style];
  if (cached < 0) {
    const int id = NumberFormatId(style);
    // Built-in date and time formats, including the locale-dependent ones some writers use.
    const bool builtinDate =
        (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    // Id 14 is a date by its number alone, while 164 is judged by its custom code. The contains
    // test comes before custom[id], which would otherwise insert an empty code for an unknown id.
    cached = builtinDate || (!m_pImpl->custom.empty() && m_pImpl->custom.contains(id) &&
                             NumberFormat::IsDateFormat(m_pImpl->custom[id]))
                 ? 1
                 : 0;
  }
  return cached == 1;
}

uint32_t Styles::WithFormat(uint32_t style, std::string_view code) {
  // Done before the key is built, so that all styles out of range share the entry of style 0.
  if (style >= m_pImpl->xfFormat.size()) style = 0;
  const auto key = std::make_pair(style, std::string(code));
  if (auto it = m_pImpl->derived.find(key); it != m_pImpl->derived.end()) return it->second;
  if (FormatCode(style) == code) return style;
  pugi::xml_node sheet = m_pImpl->doc.document_element();
  // An id is sought among the built-in formats, then among the custom ones, and a new one is made
  // only when both fail.
  int id = NumberFormat::BuiltinId(code);
  if (id < 0) {
    for (const auto& [customId, customCode] : m_pImpl->custom) {
      if (customCode == code) id = customId;
    }
  }
  if (id < 0) {
    // Custom ids start at 164, and a new one goes above the highest in use: with 164 and 170
    // present it is 171, with none it stays 164.
    id = 164;
    for (const auto& entry : m_pImpl->custom) id = std::max(id, entry.first + 1);
    pugi::xml_node numFmts = Child(sheet, "numFmts");
    // The schema wants numFmts ahead of the fonts and all other children, hence the prepend.
    if (!numFmts) numFmts = sheet.prepend_child("numFmts");
    pugi::xml_node f = numFmts.append_child("numFmt");
    f.append_attribute("numFmtId") = id;
    f.append_attribute("formatCode") = std::string(code).c_str();
    int count = 0;
    for (pugi::xml_node n = numFmts.first_child(); n; n = n.next_sibling()) count += detail::LocalName(n) == "numFmt";
    if (!numFmts.attribute("count")) numFmts.append_attribute("count");
    numFmts.attribute("count") = count;
    m_pImpl->custom[id] = std::string(code);
  }
  // An existing style that differs only in the number format would do, but styles carry many
  // attributes; cloning keeps the font, fill and border of the original.
  pugi::xml_node cellXfs = Child(sheet, "cellXfs");
  if (!cellXfs) throw com::Error(kFileFormatError, "xlsx", "styles: the part has no cell styles");
  if (m_pImpl->xfFormat.size() >= kMaxCellStyles) {
    throw com::Error(kFileFormatError, "xlsx", "styles: the workbook holds the most cell styles a file may have");
  }
  pugi::xml_node original;
  uint32_t index = 0;
  for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling()) {
    if (detail::LocalName(xf) != "xf") continue;
    // Counts xf elements from 0, so style 2 stops at the third.
    if (index++ == style) {
      original = xf;
      break;
    }
  }
  // Appended at the end, so the numbers that cells already hold keep their meaning. A bare xf
  // serves when the list has none to copy.
  pugi::xml_node copy = original ? cellXfs.append_copy(original) : cellXfs.append_child("xf");
  if (!copy.attribute("numFmtId")) copy.append_attribute("numFmtId");
  copy.attribute("numFmtId") = id;
  if (!copy.attribute("applyNumberFormat")) copy.append_attribute("applyNumberFormat");
  copy.attribute("applyNumberFormat") = "1";
  // The size before the push is the new number: with 5 styles present, the new one is 5 and the
  // count becomes 6.
  const uint32_t newStyle = static_cast<uint32_t>(m_pImpl->xfFormat.size());
  m_pImpl->xfFormat.push_back(id);
  // Must grow along with xfFormat, or IsDateStyle would take the new style for one that doesn't
  // exist and answer false.
  m_pImpl->dateCache.push_back(-1);
  if (!cellXfs.attribute("count")) cellXfs.append_attribute("count");
  cellXfs.attribute("count") = static_cast<unsigned>(m_pImpl->xfFormat.size());
  m_pImpl->derived[key] = newStyle;
  m_pImpl->changed = true;
  return newStyle;
}

bool Styles::Changed() const { return m_pImpl->changed; }

std::string Styles::Save() const { return detail::SaveDom(m_pImpl->doc); }

}  // namespace xlsx
