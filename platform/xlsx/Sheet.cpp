#include "platform/xlsx/Sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"
#include "platform/xlsx/FileError.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/XmlReader.h"
#include "platform/xlsx/XmlText.h"

namespace xlsx {

// What a <c> element holds, before its value is taken by its type.
struct CellInput {
  int32_t column = 0;
  uint16_t style = 0;
  std::string_view type;
  bool hasValue = false;
  bool hasFormula = false;
  Formula formula;
};

// A cell's value taken by its type: kind and number or index.
struct CellValue {
  CellKind kind = CellKind::Blank;
  double number = 0;
  uint32_t index = 0;
};

namespace {

struct ErrorName {
  int32_t code;
  const char* text;
};
constexpr ErrorName kErrors[] = {{2000, "#NULL!"},  {2007, "#DIV/0!"},   {2015, "#VALUE!"},   {2023, "#REF!"},
                                 {2029, "#NAME?"},  {2036, "#NUM!"},     {2042, "#N/A"},      {2043, "#GETTING_DATA"},
                                 {2045, "#SPILL!"}, {2046, "#CONNECT!"}, {2047, "#BLOCKED!"}, {2048, "#UNKNOWN!"},
                                 {2049, "#FIELD!"}, {2050, "#CALC!"}};

constexpr const char* kNewSheetPrefix =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/>";
constexpr const char* kNewSheetSuffix =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";

// XML white space, trimmed around a value.
constexpr std::string_view kXmlSpace = " \t\n\r";

bool ParseDouble(std::string_view text, double& out) {
  text = base::Trim(text, kXmlSpace);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool ParseUnsigned(std::string_view text, uint64_t& out) {
  text = base::Trim(text, kXmlSpace);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// An ISO date-time of a t="d" cell as a serial number.
bool ParseIsoDate(std::string_view text, double& out) {
  const auto parsed = base::ParseIsoDateTime(base::Trim(text, kXmlSpace));
  if (!parsed) return false;
  out = static_cast<double>(base::SerialDay(parsed->day)) + parsed->seconds / 86400.0;
  return true;
}

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

void AppendUnsigned(std::string& out, uint64_t value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// Where the first sheet view's start tag lies in a prefix: the offset of its name and of the
// tag's closing '>', or nothing.
std::optional<std::pair<size_t, size_t>> FirstViewTag(std::string_view prefix) {
  size_t at = 0;
  for (;;) {
    at = prefix.find("sheetView", at);
    if (at == std::string_view::npos) return std::nullopt;
    const char before = at > 0 ? prefix[at - 1] : ' ';
    const char after = at + 9 < prefix.size() ? prefix[at + 9] : ' ';
    if ((before == '<' || before == ':') && (after == ' ' || after == '>' || after == '/')) break;
    at += 9;
  }
  const size_t end = prefix.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  return std::make_pair(at, end);
}

constexpr std::string_view kTabSelected = " tabSelected=\"";

// The first sheet view of a prefix marked as the selected tab or not, so that a spreadsheet
// does not open two sheets grouped.
std::string SelectView(std::string prefix, bool selected) {
  const auto tag = FirstViewTag(prefix);
  if (!tag) return prefix;
  const auto [at, end] = *tag;
  const size_t attr = prefix.find(kTabSelected, at);
  if (attr != std::string::npos && attr < end) {
    const size_t close = prefix.find('"', attr + kTabSelected.size());
    if (close == std::string::npos || close > end) return prefix;
    prefix.erase(attr, close + 1 - attr);
  }
  if (selected) prefix.insert(at + 9, " tabSelected=\"1\"");
  return prefix;
}

// An attribute as the part wrote it, with its leading blank.
void AppendRawAttribute(std::string& out, const XmlReader::Attribute& a) {
  out += ' ';
  out.append(a.name);
  out += "=\"";
  out.append(a.raw);
  out += '"';
}

// The text of an inline string (<is>): the <t> of the item and of its runs, phonetic runs left
// out. The reader stands on <is> and is left on its end.
void ReadInlineText(XmlReader& reader, std::string& text, const std::string& cell) {
  using Token = XmlReader::Token;
  const size_t depth = reader.Depth();
  size_t skip = 0;
  int inText = 0;
  text.clear();
  while (reader.Depth() >= depth) {
    const Token t = reader.Next();
    if (t == Token::End) reader.Fail("the part ends inside cell " + cell);
    if (t == Token::StartElement) {
      if (reader.LocalName() == "rPh") {
        if (skip == 0) skip = reader.Depth();
      } else if (reader.LocalName() == "t" && skip == 0) {
        ++inText;
      }
    } else if (t == Token::EndElement) {
      if (skip != 0 && reader.Depth() + 1 == skip) skip = 0;
      if (reader.LocalName() == "t" && inText > 0) --inText;
    } else if (t == Token::Text && inText > 0) {
      reader.AppendText(text);
    }
  }
}

// The attributes of a <c> in row `row` whose previous cell is in column `previous`.
CellInput ReadCellAttributes(const XmlReader& reader, int32_t row, int32_t previous) {
  CellInput in;
  in.column = previous + 1;
  for (const XmlReader::Attribute& a : reader.Attributes()) {
    if (a.name == "r") {
      size_t letters = 0;
      while (letters < a.raw.size() && ((a.raw[letters] | 0x20) >= 'a' && (a.raw[letters] | 0x20) <= 'z')) ++letters;
      in.column = ColumnNumber(a.raw.substr(0, letters));
      uint64_t r = 0;
      if (in.column == 0 || !ParseUnsigned(a.raw.substr(letters), r) || r < 1 || r > static_cast<uint64_t>(kMaxRows)) {
        reader.Fail("the cell " + std::string(a.raw) + " lies outside the sheet (A1 to XFD1048576)");
      }
      if (static_cast<int32_t>(r) != row) {
        reader.Fail("the cell " + std::string(a.raw) + " is not in its row " + std::to_string(row));
      }
    } else if (a.name == "s") {
      uint64_t style = 0;
      if (!ParseUnsigned(a.raw, style) || style > 0xFFFF) reader.Fail("a malformed style number " + std::string(a.raw));
      in.style = static_cast<uint16_t>(style);
    } else if (a.name == "t") {
      in.type = a.raw;
    }
  }
  if (in.column > kMaxColumns) reader.Fail("a cell beyond column XFD in row " + std::to_string(row));
  return in;
}

// The children of a <c>: its value text, formula and inline string. The reader stands on <c>
// and is left on its end.
void ReadCellContent(XmlReader& reader, CellInput& in, std::string& text, const std::string& cell) {
  using Token = XmlReader::Token;
  text.clear();
  if (reader.IsEmptyElement()) {
    reader.Next();
    return;
  }
  for (;;) {
    const Token t = reader.Next();
    if (t == Token::End) reader.Fail("the part ends inside cell " + cell);
    if (t == Token::EndElement) return;  // </c>
    if (t != Token::StartElement) continue;
    const std::string_view child = reader.LocalName();
    if (child == "v") {
      text = reader.ReadElementText();
      in.hasValue = true;
    } else if (child == "f") {
      in.hasFormula = true;
      for (const XmlReader::Attribute& a : reader.Attributes()) AppendRawAttribute(in.formula.attributes, a);
      in.formula.text = reader.ReadElementText();
    } else if (child == "is") {
      ReadInlineText(reader, text, cell);
      in.hasValue = true;
    } else {
      reader.SkipElement();
    }
  }
}

CellValue ParseValue(const XmlReader& reader, const CellInput& in, const std::string& text, SharedStrings& strings,
                     size_t stringCount, const std::string& cell) {
  CellValue value;
  if (!in.hasValue) return value;
  auto fail = [&](std::string_view what) {
    reader.Fail("cell " + cell + ": " + std::string(what) + " \"" + text + "\"");
  };
  const std::string_view type = in.type;
  if (type.empty() || type == "n") {
    if (!base::Trim(text, kXmlSpace).empty()) {
      if (!ParseDouble(text, value.number)) fail("a malformed number");
      value.kind = CellKind::Number;
    }
  } else if (type == "s") {
    uint64_t v = 0;
    if (!ParseUnsigned(text, v)) fail("a malformed shared string number");
    if (v >= stringCount)
      fail("refers to shared string " + std::to_string(v) + " of " + std::to_string(stringCount) + ":");
    value.kind = CellKind::String;
    value.index = static_cast<uint32_t>(v);
  } else if (type == "b") {
    const std::string_view b = base::Trim(text, kXmlSpace);
    if (b != "0" && b != "1" && b != "true" && b != "false") fail("a malformed Boolean");
    value.kind = CellKind::Boolean;
    value.index = (b == "1" || b == "true") ? 1 : 0;
  } else if (type == "e") {
    value.kind = CellKind::Error;
    const int32_t code = ErrorCode(base::Trim(text, kXmlSpace));
    value.index = static_cast<uint32_t>(code != 0 ? code : 2015);
  } else if (type == "str" || type == "inlineStr") {
    std::string decoded = DecodeCellEscapes(text);
    if (base::CharCount(decoded) > kMaxCellText) fail("a text longer than 32767 characters in");
    value.kind = CellKind::String;
    // A formula's cached text stays in the formula.
    if (!in.hasFormula) value.index = strings.Append(std::move(decoded));
  } else if (type == "d") {
    if (!ParseIsoDate(text, value.number)) fail("a malformed date");
    value.kind = CellKind::Number;
  } else {
    reader.Fail("cell " + cell + ": an unknown cell type \"" + std::string(type) + "\"");
  }
  return value;
}

}  // namespace

int32_t ErrorCode(std::string_view text) {
  for (const ErrorName& e : kErrors) {
    if (text == e.text) return e.code;
  }
  return 0;
}

std::string_view ErrorText(int32_t code) {
  for (const ErrorName& e : kErrors) {
    if (e.code == code) return e.text;
  }
  return "#VALUE!";
}

Sheet Sheet::New(std::string name) {
  Sheet sheet;
  sheet.name = std::move(name);
  sheet.m_sPrefix = kNewSheetPrefix;
  sheet.m_sSuffix = kNewSheetSuffix;
  return sheet;
}

Sheet::Row* Sheet::FindRow(int32_t row) {
  auto it = std::lower_bound(m_aRows.begin(), m_aRows.end(), row, [](const Row& r, int32_t v) { return r.index < v; });
  return it != m_aRows.end() && it->index == row ? &*it : nullptr;
}

Sheet::Row& Sheet::RowAt(int32_t row) {
  if (!m_aRows.empty() && m_aRows.back().index < row) {
    m_aRows.push_back(Row{row, UINT32_MAX, {}});
    return m_aRows.back();
  }
  auto it = std::lower_bound(m_aRows.begin(), m_aRows.end(), row, [](const Row& r, int32_t v) { return r.index < v; });
  if (it != m_aRows.end() && it->index == row) return *it;
  return *m_aRows.insert(it, Row{row, UINT32_MAX, {}});
}

const Cell* Sheet::Find(int32_t row, int32_t column) const {
  // A sheet's rows, and a row's cells, are mostly without gaps: where the one at the distance
  // from the first is the one asked for, no search is needed. A price sheet's gaps lie among
  // its header rows, so the rows are also tried at their distance from the last.
  if (m_aRows.empty() || row < m_aRows.front().index || row > m_aRows.back().index) return nullptr;
  const size_t fromFirst = static_cast<size_t>(row - m_aRows.front().index);
  const size_t fromLast = static_cast<size_t>(m_aRows.back().index - row);
  CellPlace place;
  if (fromFirst < m_aRows.size() && m_aRows[fromFirst].index == row) {
    place.row = fromFirst;
  } else if (fromLast < m_aRows.size()) {
    place.row = m_aRows.size() - 1 - fromLast;
  }
  if (const std::vector<Cell>& cells = m_aRows[place.row].cells; !cells.empty() && column > cells.front().column) {
    place.cell = static_cast<size_t>(column - cells.front().column);
  }
  return Find(row, column, place);
}

const Cell* Sheet::Find(int32_t row, int32_t column, CellPlace& place) const {
  // the row at the place, or the one after it, as a walk down a column comes to it
  size_t r = place.row;
  if (r >= m_aRows.size() || m_aRows[r].index != row) {
    if (r + 1 < m_aRows.size() && m_aRows[r + 1].index == row) {
      ++r;
    } else {
      r = static_cast<size_t>(
          std::lower_bound(m_aRows.begin(), m_aRows.end(), row, [](const Row& x, int32_t v) { return x.index < v; }) -
          m_aRows.begin());
      place.row = r;
      if (r == m_aRows.size() || m_aRows[r].index != row) return nullptr;
    }
  }
  place.row = r;
  // the cell at the place: the same column as in the row before, or where it would be
  const std::vector<Cell>& cells = m_aRows[r].cells;
  size_t c = place.cell;
  if (c < cells.size() && cells[c].column == column) return &cells[c];
  const bool wouldBeHere =
      c <= cells.size() && (c == cells.size() || cells[c].column > column) && (c == 0 || cells[c - 1].column < column);
  if (wouldBeHere) return nullptr;
  c = static_cast<size_t>(
      std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& x, int32_t v) { return x.column < v; }) -
      cells.begin());
  place.cell = c;
  return c < cells.size() && cells[c].column == column ? &cells[c] : nullptr;
}

// Room for one more cell in a row. A row is often filled a column at a time (a download
// writes each of a list's columns down the sheet), so it grows by a handful of cells while it
// is short: doubling would leave a row of 48 cells holding room for 64, a quarter of the
// sheet's cells. Long rows grow by half, so that filling one stays linear.
void Sheet::MakeRoom(std::vector<Cell>& cells) {
  if (cells.size() < cells.capacity()) return;
  cells.reserve(cells.size() < 64 ? cells.size() + 8 : cells.size() + cells.size() / 2);
}

Cell& Sheet::Touch(int32_t row, int32_t column) {
  m_bChanged = true;
  Row& r = RowAt(row);
  if (!r.cells.empty() && r.cells.back().column < column) {
    MakeRoom(r.cells);
    r.cells.emplace_back();
    r.cells.back().column = static_cast<uint16_t>(column);
    return r.cells.back();
  }
  auto c = std::lower_bound(r.cells.begin(), r.cells.end(), column,
                            [](const Cell& cell, int32_t v) { return cell.column < v; });
  if (c != r.cells.end() && c->column == column) return *c;
  const auto at = c - r.cells.begin();
  MakeRoom(r.cells);
  Cell cell;
  cell.column = static_cast<uint16_t>(column);
  return *r.cells.insert(r.cells.begin() + at, cell);
}

void Sheet::DropFormula(Cell& cell) {
  if (cell.kind == CellKind::Formula) {
    m_aFormulas[cell.index] = Formula{};
    m_bDroppedFormulas = true;
  }
}

void Sheet::ClearValue(int32_t row, int32_t column) {
  Row* r = FindRow(row);
  if (r == nullptr) return;
  auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                            [](const Cell& cell, int32_t v) { return cell.column < v; });
  if (c == r->cells.end() || c->column != column) return;
  m_bChanged = true;
  DropFormula(*c);
  if (c->style == 0) {
    r->cells.erase(c);
  } else {
    c->kind = CellKind::Blank;
    c->number = 0;
  }
}

void Sheet::SetNumber(int32_t row, int32_t column, double value) {
  Cell& c = Touch(row, column);
  DropFormula(c);
  c.kind = CellKind::Number;
  c.number = value;
}

void Sheet::SetString(int32_t row, int32_t column, uint32_t stringIndex) {
  Cell& c = Touch(row, column);
  DropFormula(c);
  c.kind = CellKind::String;
  c.index = stringIndex;
}

void Sheet::SetBoolean(int32_t row, int32_t column, bool value) {
  Cell& c = Touch(row, column);
  DropFormula(c);
  c.kind = CellKind::Boolean;
  c.index = value ? 1 : 0;
}

void Sheet::SetError(int32_t row, int32_t column, int32_t code) {
  Cell& c = Touch(row, column);
  DropFormula(c);
  c.kind = CellKind::Error;
  c.index = static_cast<uint32_t>(code);
}

void Sheet::SetFormula(int32_t row, int32_t column, std::string text) {
  Cell& c = Touch(row, column);
  DropFormula(c);
  Formula f;
  f.text = std::move(text);
  m_aFormulas.push_back(std::move(f));
  c.kind = CellKind::Formula;
  c.index = static_cast<uint32_t>(m_aFormulas.size() - 1);
}

void Sheet::SetStyle(int32_t row, int32_t column, uint16_t style) {
  if (style == 0) {
    Row* r = FindRow(row);
    if (r == nullptr) return;
    auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                              [](const Cell& cell, int32_t v) { return cell.column < v; });
    if (c == r->cells.end() || c->column != column) return;
    m_bChanged = true;
    c->style = 0;
    if (c->kind == CellKind::Blank) r->cells.erase(c);
    return;
  }
  Touch(row, column).style = style;
}

std::pair<std::vector<Sheet::Row>::const_iterator, std::vector<Sheet::Row>::const_iterator> Sheet::RowsBetween(
    int32_t top, int32_t bottom) const {
  auto first =
      std::lower_bound(m_aRows.begin(), m_aRows.end(), top, [](const Row& r, int32_t v) { return r.index < v; });
  auto last = std::upper_bound(first, m_aRows.end(), bottom, [](int32_t v, const Row& r) { return v < r.index; });
  return {first, last};
}

std::optional<Area> Sheet::UsedArea() const {
  std::optional<Area> area;
  for (const Row& r : m_aRows) {
    if (r.cells.empty()) continue;
    const int32_t left = r.cells.front().column;
    const int32_t right = r.cells.back().column;
    if (!area) {
      area = Area{r.index, left, r.index, right};
    } else {
      area->bottom = r.index;
      area->left = std::min(area->left, left);
      area->right = std::max(area->right, right);
    }
  }
  return area;
}

size_t Sheet::CellCount() const {
  size_t n = 0;
  for (const Row& r : m_aRows) n += r.cells.size();
  return n;
}

// Finds <sheetData>: everything before it is kept as it is. Returns where the prefix ends, and
// whether there are no rows to read (an empty <sheetData/>, or none at all).
std::pair<size_t, bool> Sheet::FindSheetData(XmlReader& reader, size_t& suffixBegin) {
  using Token = XmlReader::Token;
  if (reader.Next() != Token::StartElement || reader.LocalName() != "worksheet") {
    reader.Fail("the part is not a worksheet");
  }
  for (;;) {
    const Token t = reader.Next();
    if (t == Token::End) break;
    if (t == Token::EndElement && reader.Depth() == 0) {
      suffixBegin = reader.TokenBegin();  // no sheetData: cells go before </worksheet>
      return {suffixBegin, true};
    }
    if (t == Token::StartElement && reader.Depth() == 2) {
      if (reader.LocalName() == "sheetData") return {reader.TokenBegin(), reader.IsEmptyElement()};
      reader.SkipElement();
    }
  }
  reader.Fail("the part has no sheet data");
}

// Reads one <row> (the reader stands on it) and its cells; rowIndex is the previous row's.
void Sheet::LoadRow(XmlReader& reader, int32_t& rowIndex, SharedStrings& strings, size_t stringCount) {
  using Token = XmlReader::Token;
  int32_t index = rowIndex + 1;
  for (const XmlReader::Attribute& a : reader.Attributes()) {
    if (a.name != "r") continue;
    uint64_t v = 0;
    if (!ParseUnsigned(a.raw, v) || v < 1 || v > static_cast<uint64_t>(kMaxRows)) {
      reader.Fail("row " + std::string(a.raw) + " lies outside the sheet (rows 1 to " + std::to_string(kMaxRows) + ")");
    }
    index = static_cast<int32_t>(v);
  }
  if (index > kMaxRows) reader.Fail("a row beyond row " + std::to_string(kMaxRows));
  rowIndex = index;
  // Kept as written, but for the spans: a hint that the cells may no longer match.
  std::string extra;
  for (const XmlReader::Attribute& a : reader.Attributes()) {
    if (a.name != "r" && a.name != "spans") AppendRawAttribute(extra, a);
  }
  Row* row = &RowAt(index);
  if (!extra.empty()) {
    m_aRowAttributes.push_back(std::move(extra));
    row->attributes = static_cast<uint32_t>(m_aRowAttributes.size() - 1);
  }
  if (reader.IsEmptyElement()) {
    reader.Next();
    return;
  }
  int32_t columnIndex = row->cells.empty() ? 0 : row->cells.back().column;
  std::string text;
  for (;;) {
    const Token t = reader.Next();
    if (t == Token::End) reader.Fail("the part ends inside row " + std::to_string(index));
    if (t == Token::EndElement) break;  // </row>
    if (t != Token::StartElement) continue;
    if (reader.LocalName() != "c") {
      reader.SkipElement();
      continue;
    }
    CellInput in = ReadCellAttributes(reader, index, columnIndex);
    columnIndex = in.column;
    const std::string cell = CellName(index, in.column);
    ReadCellContent(reader, in, text, cell);
    const CellValue value = ParseValue(reader, in, text, strings, stringCount, cell);
    StoreCell(index, in, value, text, strings);
    row = &RowAt(index);
  }
  if (row->cells.capacity() > row->cells.size() + 4) row->cells.shrink_to_fit();
}

// Puts a cell read from the part into its row: a formula with its cached value, or the value.
void Sheet::StoreCell(int32_t rowIndex, CellInput& in, const CellValue& value, const std::string& text,
                      const SharedStrings& strings) {
  Cell cell;
  cell.column = static_cast<uint16_t>(in.column);
  cell.style = in.style;
  if (in.hasFormula) {
    Formula& formula = in.formula;
    formula.cachedKind = value.kind;
    if (value.kind == CellKind::Number) formula.cachedNumber = value.number;
    if (value.kind == CellKind::Boolean || value.kind == CellKind::Error) formula.cachedNumber = value.index;
    if (value.kind == CellKind::String) {
      formula.cachedText = in.type == "s" ? strings.Text(value.index) : DecodeCellEscapes(text);
    }
    m_aFormulas.push_back(std::move(formula));
    cell.kind = CellKind::Formula;
    cell.index = static_cast<uint32_t>(m_aFormulas.size() - 1);
  } else {
    cell.kind = value.kind;
    if (value.kind == CellKind::Number) {
      cell.number = value.number;
    } else {
      cell.index = value.index;
    }
  }
  if (cell.kind == CellKind::Blank && cell.style == 0) return;
  Row& row = RowAt(rowIndex);
  if (!row.cells.empty() && row.cells.back().column >= in.column) {
    Touch(rowIndex, in.column) = cell;  // out of order or repeated: placed where it belongs, the later one wins
  } else {
    row.cells.push_back(cell);
  }
}

void Sheet::Load(std::string_view xml, const std::string& place, SharedStrings& strings) {
  using Token = XmlReader::Token;
  XmlReader reader(xml, place);
  size_t suffixBegin = std::string_view::npos;
  const auto [prefixEnd, noRows] = FindSheetData(reader, suffixBegin);
  const size_t stringCount = strings.Count();
  int32_t rowIndex = 0;
  while (!noRows) {
    const Token t = reader.Next();
    if (t == Token::End) reader.Fail("the part ends inside the sheet data");
    if (t == Token::EndElement && reader.LocalName() == "sheetData") {
      suffixBegin = reader.TokenEnd();
      break;
    }
    if (t != Token::StartElement) continue;
    if (reader.LocalName() == "row") {
      LoadRow(reader, rowIndex, strings, stringCount);
    } else {
      reader.SkipElement();
    }
  }
  if (suffixBegin == std::string_view::npos) {
    // <sheetData/>: the suffix starts after the empty element.
    suffixBegin = reader.TokenEnd();
    reader.Next();
  }
  // Read on so that the rest of the part is checked to be well-formed.
  while (reader.Next() != Token::End) {
  }
  m_sPrefix.assign(xml.substr(0, prefixEnd));
  m_sSuffix.assign(xml.substr(suffixBegin));
  m_bChanged = false;
}

void Sheet::MarkStrings(std::vector<bool>& used) const {
  for (const Row& r : m_aRows) {
    for (const Cell& c : r.cells) {
      if (c.kind == CellKind::String && c.index < used.size()) used[c.index] = true;
    }
  }
}

bool Sheet::KeepsStringIndexes(const std::vector<uint32_t>& stringMap) const {
  for (const Row& r : m_aRows) {
    for (const Cell& c : r.cells) {
      if (c.kind == CellKind::String && (c.index >= stringMap.size() || stringMap[c.index] != c.index)) return false;
    }
  }
  return true;
}

void Sheet::SelectedAsRead(bool isSelected) {
  selected = isSelected;
  m_bSavedSelected = isSelected;
}

void Sheet::Saved(const std::vector<uint32_t>& stringMap) {
  for (Row& r : m_aRows) {
    for (Cell& c : r.cells) {
      if (c.kind == CellKind::String && c.index < stringMap.size()) c.index = stringMap[c.index];
    }
  }
  m_bChanged = false;
  m_bSavedSelected = selected;
}

// The prefix, with the dimension and the selected tab brought up to date.
void Sheet::SavePrefix(std::string& out) const {
  const std::string prefix = SelectView(m_sPrefix, selected);
  const std::optional<Area> used = UsedArea();
  const size_t dim = prefix.find("dimension ref=\"");
  const size_t dimEnd = dim == std::string::npos ? dim : prefix.find('"', dim + 15);
  if (dimEnd == std::string::npos) {
    out += prefix;
    return;
  }
  out.append(prefix, 0, dim + 15);
  out += used ? (used->IsCell() ? CellName(used->top, used->left)
                                : CellName(used->top, used->left) + ":" + CellName(used->bottom, used->right))
              : "A1";
  out.append(prefix, dimEnd, std::string::npos);
}

// A formula's cell after its reference and style: the type of its cached value, the formula
// and the cached value.
void Sheet::SaveFormula(std::string& out, const Formula& f) const {
  switch (f.cachedKind) {
    case CellKind::String: out += " t=\"str\""; break;
    case CellKind::Boolean: out += " t=\"b\""; break;
    case CellKind::Error: out += " t=\"e\""; break;
    default: break;
  }
  out += "><f";
  out += f.attributes;
  out += '>';
  AppendEscaped(out, f.text);
  out += "</f>";
  switch (f.cachedKind) {
    case CellKind::Number:
      out += "<v>";
      AppendNumber(out, f.cachedNumber);
      out += "</v>";
      break;
    case CellKind::String:
      out += "<v>";
      AppendEscaped(out, f.cachedText);
      out += "</v>";
      break;
    case CellKind::Boolean: out += f.cachedNumber != 0 ? "<v>1</v>" : "<v>0</v>"; break;
    case CellKind::Error:
      out += "<v>";
      out += ErrorText(static_cast<int32_t>(f.cachedNumber));
      out += "</v>";
      break;
    default: break;
  }
  out += "</c>";
}

// One cell after its reference and style.
void Sheet::SaveValue(std::string& out, const Cell& c, const std::vector<uint32_t>& stringMap) const {
  switch (c.kind) {
    case CellKind::Blank: out += "/>"; break;
    case CellKind::Number:
      if (!std::isfinite(c.number)) {
        // The format has no such number: the cell holds what a spreadsheet shows for it.
        out += " t=\"e\"><v>#NUM!</v></c>";
        break;
      }
      out += "><v>";
      AppendNumber(out, c.number);
      out += "</v></c>";
      break;
    case CellKind::String:
      out += " t=\"s\"><v>";
      AppendUnsigned(out, c.index < stringMap.size() ? stringMap[c.index] : 0);
      out += "</v></c>";
      break;
    case CellKind::Boolean:
      out += " t=\"b\"><v>";
      out += c.index ? '1' : '0';
      out += "</v></c>";
      break;
    case CellKind::Error:
      out += " t=\"e\"><v>";
      out += ErrorText(static_cast<int32_t>(c.index));
      out += "</v></c>";
      break;
    case CellKind::Formula: SaveFormula(out, m_aFormulas[c.index]); break;
  }
}

void Sheet::SaveRow(std::string& out, const Row& r, const std::vector<uint32_t>& stringMap,
                    std::vector<std::string>& columnNames) const {
  if (r.cells.empty() && r.attributes == UINT32_MAX) return;
  out += "<row r=\"";
  AppendUnsigned(out, static_cast<uint64_t>(r.index));
  out += '"';
  if (r.attributes != UINT32_MAX) out += m_aRowAttributes[r.attributes];
  if (r.cells.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (const Cell& c : r.cells) {
    if (columnNames.size() <= c.column) columnNames.resize(static_cast<size_t>(c.column) + 1);
    std::string& column = columnNames[c.column];
    if (column.empty()) column = ColumnName(c.column);
    out += "<c r=\"";
    out += column;
    AppendUnsigned(out, static_cast<uint64_t>(r.index));
    out += '"';
    if (c.style != 0) {
      out += " s=\"";
      AppendUnsigned(out, c.style);
      out += '"';
    }
    SaveValue(out, c, stringMap);
  }
  out += "</row>";
}

std::string Sheet::Save(const std::vector<uint32_t>& stringMap) const {
  // Room for the longest form of every cell and row: a part of millions of cells grown by
  // doubling would hold two copies at once, while pages reserved and never written cost nothing.
  constexpr size_t kLongestCell = 72;  // <c r="XFD1048576" s="65535" t="s"><v>{24 digits}</v></c>
  constexpr size_t kLongestRow = 32;   // <row r="1048576"></row>, without its kept attributes
  size_t room = m_sPrefix.size() + m_sSuffix.size() + CellCount() * kLongestCell + m_aRows.size() * kLongestRow + 64;
  for (const std::string& attributes : m_aRowAttributes) room += attributes.size();
  std::string out;
  out.reserve(room);
  PartComposer composer(*this, stringMap);
  while (composer.Next(out, SIZE_MAX)) {
  }
  return out;
}

Sheet::PartComposer::PartComposer(const Sheet& sheet, const std::vector<uint32_t>& stringMap)
    : m_sheet(sheet), m_stringMap(stringMap) {}

bool Sheet::PartComposer::Next(std::string& out, size_t want) {
  const size_t start = out.size();
  const auto enough = [&] { return out.size() - start >= want; };
  if (m_stage == Stage::Prefix) {
    m_sheet.SavePrefix(out);
    out += "<sheetData>";
    m_stage = Stage::Rows;
  }
  while (m_stage == Stage::Rows && !enough()) {
    if (m_row == m_sheet.m_aRows.size()) {
      out += "</sheetData>";
      out += m_sheet.m_sSuffix;
      m_stage = Stage::Done;
      break;
    }
    m_sheet.SaveRow(out, m_sheet.m_aRows[m_row++], m_stringMap, m_columnNames);
  }
  if (out.size() > start) return true;
  return m_stage != Stage::Done;
}

}  // namespace xlsx
