/*
 * Keeps a catalogue of range definitions and uses it to place, read, write and clear named ranges
 * on one worksheet. The definitions stay in the order they were added, with an index by
 * lower-cased name beside them. Where a range lies is not stored here: the methods ask the sheet
 * by name when they need it, so a moved name is followed. Row numbers count from 1 within a range,
 * not from the top of the sheet. PlaceRange and LayoutStandardSheet accept only names in the
 * catalogue, so definitions have to be added first.
 */
#include "components/rangekit/RangeList.h"

#include <algorithm>
#include <cctype>

#include "components/common/IsBlank.h"
#include "components/rangekit/RangeAdministrator.h"
#include "components/rangekit/RangeColumn.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace rangekit {
namespace {

constexpr const char* kSource = "RangeKit.RangeList";

[[noreturn]] void Fail(int32_t number, std::string description) {
  throw com::Error(number, kSource, std::move(description));
}

std::string Where(const std::string& name, int32_t lRow) { return "range " + name + ", row " + std::to_string(lRow); }

// The number of rows in an xlsx worksheet; LayoutStandardSheet takes its upper limit for detail
// rows from it.
constexpr int32_t kMaxRows = 1048576;

// An address of one sheet, "B2:B101", optionally after a sheet name and "!" ('My sheet'!B2).
std::optional<xlsx::Area> ParseAddress(std::string_view text, std::string& sheet) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  sheet.clear();
  // The last "!" is the separator, so a quoted sheet name may contain one itself: 'a!b'!B2 splits
  // into 'a!b' and B2.
  if (const size_t bang = text.rfind('!'); bang != std::string_view::npos) {
    std::string_view name = text.substr(0, bang);
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      name = name.substr(1, name.size() - 2);
      for (size_t i = 0; i < name.size(); ++i) {
        sheet += name[i];
        // Inside quotes an apostrophe is written twice. Skipping the second turns 'Year''s'!B2
        // into the sheet name Year's.
        if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'') ++i;
      }
    } else {
      sheet = std::string(name);
    }
    text = text.substr(bang + 1);
  }
  return xlsx::Area::Parse(text);
}

// The cell of row lRow in a range placed at area; nothing when it is not placed. A row outside
// the range fails naming both. Inline: every read of a cell goes through it.
inline std::optional<std::pair<int32_t, int32_t>> CellIn(const std::optional<xlsx::Area>& area, const std::string& name,
                                                         int32_t lRow) {
  if (!area) return std::nullopt;
  if (lRow < 1 || lRow > area->Rows()) RangeList::FailRowOutside(*area, name, lRow);
  // Row 1 is the range's top row: in B2:B101, row 1 is sheet row 2 and row 100 is 2 + 100 - 1 =
  // 101. The column is the leftmost one of the area.
  return std::make_pair(area->top + lRow - 1, area->left);
}

// Empty cells and cells holding the empty text hold no value.
bool HoldsValue(const com::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return false;
  // Only the empty text counts as nothing here. A text that is merely blank passes, which is why
  // ConvertNumber and ConvertDate test IsBlank themselves.
  if (const auto text = value.IfString()) return !text->empty();
  return true;
}

}  // namespace

std::shared_ptr<excel::Worksheet> RangeList::Worksheet() const {
  // A list without a sheet gives a null pointer here instead of an error, so callers must have
  // made sure of a sheet before using the result.
  return m_sheet ? m_sheet->Sheet() : std::shared_ptr<excel::Worksheet>();
}

void RangeList::Worksheet(std::shared_ptr<excel::Worksheet> sheet) {
  if (sheet) {
    m_sheet.emplace(std::move(sheet));
  } else {
    m_sheet.reset();
  }
  // The prepared names were collected on the previous sheet. Dropping them makes the next
  // ClearData collect them again on the new one.
  m_aPreparedClear.reset();
}

void RangeList::FailNoSheet() { Fail(com::vbErr::ObjectNotSet, "The range list has no worksheet"); }

void RangeList::ResetDefinitions() {
  m_aDefinitions.clear();
  m_definitionIndex.clear();
  // The prepared names came from the definitions just removed.
  m_aPreparedClear.reset();
}

void RangeList::AddDefinition(const contracts::RangeDefinition& definition) {
  if (definition.RangeName().empty()) Fail(com::vbErr::InvalidCall, "A range definition needs a name");
  // Lower-casing the key makes names that differ only in case one definition.
  const std::string key = base::LowerCase(definition.RangeName());
  if (auto it = m_definitionIndex.find(key); it != m_definitionIndex.end()) {
    // Replacing in place keeps the definition's position, so the positions held in
    // m_definitionIndex stay right.
    m_aDefinitions[it->second] = definition;
    return;
  }
  // The size is taken before the push_back, so it is the position the new definition will get:
  // with three present, the fourth is entered as 3.
  m_definitionIndex.emplace(key, m_aDefinitions.size());
  m_aDefinitions.push_back(definition);
}

const contracts::RangeDefinition& RangeList::Definition(size_t index) const {
  if (index >= m_aDefinitions.size()) {
    Fail(com::vbErr::SubscriptOutOfRange, "Subscript out of range: definition " + std::to_string(index) + " of " +
                                              std::to_string(m_aDefinitions.size()));
  }
  return m_aDefinitions[index];
}

const contracts::RangeDefinition* RangeList::FindDefinition(const std::string& name) const {
  auto it = m_definitionIndex.find(base::LowerCase(name));
  // The pointer leads into m_aDefinitions and may dangle after AddDefinition or ResetDefinitions.
  return it == m_definitionIndex.end() ? nullptr : &m_aDefinitions[it->second];
}

void RangeList::ApplyDefinitions() {
  // Called for its check that there is a worksheet; no range is placed by applying definitions.
  Sheet();
  m_aPreparedClear.reset();
}

std::shared_ptr<excel::Range> RangeList::Item(const std::string& name) {
  const SheetAccess& sheet = Sheet();
  const auto area = sheet.FindName(name);
  // A missing range is an error here because the caller expects a Range object; RangeExists and
  // PlacedAddress answer the same question without failing.
  if (!area) Fail(com::vbObjectError, "Range " + name + " is not placed on sheet " + sheet.SheetName());
  return sheet.RangeOf(*area);
}

bool RangeList::RangeExists(const std::string& name) { return Sheet().FindName(name).has_value(); }

std::string RangeList::UnusableReason(const std::string& name) { return Sheet().WhyUnusable(name); }

std::string RangeList::PlacedAddress(const std::string& name) {
  const auto area = Sheet().FindName(name);
  return area ? area->ToString() : std::string();
}

std::optional<std::pair<int32_t, int32_t>> RangeList::CellOf(const std::string& name, int32_t lRow) {
  // Nothing comes back for a range that is not placed, but a row outside a placed range still
  // fails.
  return CellIn(Sheet().FindName(name), name, lRow);
}

bool RangeList::GetText(const std::string& name, std::string& value, int32_t lRow) {
  value.clear();  // also when the list has no sheet
  const SheetAccess& sheet = Sheet();
  return ReadText(sheet, sheet.FindName(name), name, lRow, value);
}

bool RangeList::GetNumber(const std::string& name, double& value, int32_t lRow) {
  value = 0;
  const SheetAccess& sheet = Sheet();
  return ReadNumber(sheet, sheet.FindName(name), name, lRow, value);
}

bool RangeList::GetDate(const std::string& name, com::Date& value, int32_t lRow) {
  value = com::Date();
  const SheetAccess& sheet = Sheet();
  return ReadDate(sheet, sheet.FindName(name), name, lRow, value);
}

std::unique_ptr<contracts::IrColumn> RangeList::Column(const std::string& name) {
  // The column keeps a reference to this list, so it must not outlive the list.
  return std::make_unique<RangeColumn>(*this, name);
}

// Out of line, so that making its text weighs on no read that succeeds.
[[gnu::noinline, gnu::cold]] void RangeList::FailRowOutside(const xlsx::Area& area, const std::string& name,
                                                            int32_t lRow) {
  Fail(com::vbErr::SubscriptOutOfRange, "Row " + std::to_string(lRow) + " is outside range " + name + " (" +
                                            area.ToString() + ", rows 1 to " + std::to_string(area.Rows()) + ")");
}

// The reads take a cell's content as it is stored and answer the common cases (a text for a
// text, a number for a number, a date for a date) from it; anything else becomes the Variant the
// cell's value is and is converted here as the platform converts it.

bool RangeList::ConvertText(const excel::CellContent& content, const std::string& name, int32_t lRow,
                            std::string& value) {
  const com::Variant v = content.ToVariant();
  // On false the value is left untouched; GetText has already cleared it.
  if (!HoldsValue(v)) return false;
  // An error value in the cell is reported with its code, not returned as if it were text.
  if (v.IsError()) {
    Fail(com::vbErr::TypeMismatch,
         "Type mismatch: " + Where(name, lRow) + " holds the error value " + std::to_string(v.ToErrorValue().code));
  }
  value = v.ToString();
  return true;
}

bool RangeList::ConvertNumber(const excel::CellContent& content, const std::string& name, int32_t lRow, double& value) {
  const com::Variant v = content.ToVariant();
  if (!HoldsValue(v)) return false;
  if (const double* d = v.IfDouble()) {
    value = *d;
  } else if (const int32_t* l = v.IfLong()) {
    value = *l;
  } else if (const auto text = v.IfString()) {
    // A blank text is treated as no value, while any other text that is not a number fails below.
    if (common::IsBlank(*text)) return false;
    const auto number = com::ParseNumber(*text);
    if (!number)
      Fail(com::vbErr::TypeMismatch,
           "Type mismatch: " + Where(name, lRow) + " holds " + base::Quoted(*text) + ", not a number");
    value = *number;
  } else if (const com::Date* date = v.IfDate()) {
    // A date is read as its day number counted from 1899-12-30, so 1900-01-01 gives 2.
    value = date->Value();
  } else {
    // What is left, such as a Boolean, is refused and not counted as a number.
    Fail(com::vbErr::TypeMismatch,
         "Type mismatch: " + Where(name, lRow) + " holds " + base::Quoted(v.ToString()) + ", not a number");
  }
  return true;
}

bool RangeList::ConvertDate(const excel::CellContent& content, const std::string& name, int32_t lRow,
                            com::Date& value) {
  const com::Variant v = content.ToVariant();
  if (!HoldsValue(v)) return false;
  if (const auto text = v.IfString(); text != nullptr && common::IsBlank(*text)) return false;
  // Other kinds of value, such as a Boolean, skip the conversion and go straight to the mismatch.
  if (v.IfDate() != nullptr || v.IfDouble() != nullptr || v.IfLong() != nullptr || v.IsString()) {
    // ToDate's own error knows nothing of the range, so it is swallowed here and the failure below
    // names the range, the row and the content.
    try {
      value = v.ToDate();
      return true;
    } catch (const com::Error&) {
      // named below, with the range and the row
    }
  }
  Fail(com::vbErr::TypeMismatch,
       "Type mismatch: " + Where(name, lRow) + " holds " + base::Quoted(v.ToString()) + ", not a date");
}

void RangeList::SetText(const std::string& name, const std::string& value, int32_t lRow) {
  const auto cell = CellOf(name, lRow);
  // Writing to a range that is not placed does nothing, so callers can write optional ranges
  // without asking first.
  if (!cell) return;
  // An empty text is written as an empty value, which leaves the cell empty.
  m_sheet->Value(cell->first, cell->second, value.empty() ? com::Variant() : com::Variant(value));
}

void RangeList::SetNumber(const std::string& name, double value, int32_t lRow) {
  const auto cell = CellOf(name, lRow);
  if (!cell) return;
  // Zero is written as a number like any other, unlike the zero date in SetDate.
  m_sheet->Value(cell->first, cell->second, com::Variant(value));
}

void RangeList::SetDate(const std::string& name, com::Date value, int32_t lRow) {
  const auto cell = CellOf(name, lRow);
  if (!cell) return;
  // the zero date means "no date": the cell is left empty rather than showing 1899-12-30
  if (value.IsZero()) {
    m_sheet->Value(cell->first, cell->second, com::Variant());
    return;
  }
  if (m_abSettings[2]) m_sheet->DateFormat(cell->first, cell->second);
  m_sheet->Value(cell->first, cell->second, com::Variant(value));
}

std::optional<contracts::RangeDefinition> RangeList::DefinitionAtCell(const excel::Range& cell, int32_t& lRow) {
  // Set before anything else, so -1 is what the caller sees whenever no definition is found.
  lRow = -1;
  const auto position = Sheet().Position(cell);
  if (!position) return std::nullopt;
  // Definitions are tried in catalogue order; where two ranges overlap, the one added first is
  // returned.
  for (const auto& definition : m_aDefinitions) {
    const auto area = m_sheet->FindName(definition.RangeName());
    if (area && area->Contains(position->first, position->second)) {
      // For a range starting at sheet row 6, a cell in row 8 gives 8 - 6 + 1 = 3.
      lRow = position->first - area->top + 1;
      // A copy is changed and returned, so filling in the generic name does not touch the
      // catalogue.
      contracts::RangeDefinition found = definition;
      if (found.GenericName().empty()) found.GenericName(found.RangeName());
      return found;
    }
  }
  return std::nullopt;
}

int32_t RangeList::CellRow(const excel::Range& cell, const std::string& name) {
  const auto position = Sheet().Position(cell);
  if (!position) return -1;
  const auto area = m_sheet->FindName(name);
  // A cell outside the range and a range that is not placed give the same -1.
  if (!area || !area->Contains(position->first, position->second)) return -1;
  return position->first - area->top + 1;
}

void RangeList::PrepareClear(bool bAllRanges) {
  const SheetAccess& sheet = Sheet();
  std::vector<std::string> names;
  for (const auto& definition : m_aDefinitions) {
    // Without bAllRanges only column ranges are taken, so single cells keep their contents.
    if (!bAllRanges && definition.IsColumn() != contracts::kRangeColumn) continue;
    if (sheet.FindName(definition.RangeName())) names.push_back(definition.RangeName());
  }
  // Stored even when no name was found. An empty list means there is nothing to clear, whereas an
  // unset one makes ClearData prepare all ranges.
  m_aPreparedClear = std::move(names);
}

void RangeList::ClearData(bool /*bForDownload*/, int32_t lFirstRow, int32_t lLastRow) {
  if (!m_aPreparedClear) PrepareClear(true);
  // Zero stands for an open end: 0 and 0 mean the whole range, 5 and 0 mean row 5 to the end. The
  // test comes before the prepared names are taken, so a refused call leaves them for the next
  // one.
  if (lFirstRow < 0 || lLastRow < 0 || (lLastRow != 0 && lLastRow < lFirstRow)) {
    Fail(com::vbErr::InvalidCall, "ClearData: rows " + std::to_string(lFirstRow) + " to " + std::to_string(lLastRow) +
                                      " are not a range of rows");
  }
  // Taken out and reset before any cell is cleared, so one preparation serves a single ClearData,
  // even one that fails halfway.
  const std::vector<std::string> names = std::move(*m_aPreparedClear);
  m_aPreparedClear.reset();
  for (const auto& name : names) {
    auto area = m_sheet->FindName(name);
    // The name may have been removed from the sheet since PrepareClear ran.
    if (!area) continue;
    if (lFirstRow != 0 || lLastRow != 0) {
      const int32_t first = std::max(lFirstRow, 1);
      const int32_t last = lLastRow == 0 ? area->Rows() : std::min(lLastRow, area->Rows());
      // Ranges too short to reach the first row are passed over. A single cell has one row, so
      // clearing from row 2 leaves it alone.
      if (first > last) continue;
      // The bottom must be worked out first, because both sums need the original top. For B6:B25
      // and rows 3 to 5 the bottom becomes 6 + 5 - 1 = 10 and then the top 6 + 3 - 1 = 8, which
      // clears B8:B10; the other order would end at row 12.
      area->bottom = area->top + last - 1;
      area->top = area->top + first - 1;
    }
    m_sheet->Clear(*area);
  }
}

std::optional<com::Error> RangeList::ValidateWithOwner() {
  // The list does not keep its owner alive. With no owner, or one already gone, there is nobody to
  // object and the ranges count as accepted.
  const com::ObjectRef owner = m_oOwner.lock();
  if (!owner) return std::nullopt;
  try {
    // shared_from_this needs the list to be held by a shared_ptr, as it is when its factory makes
    // it.
    com::Variant self(std::static_pointer_cast<com::Dispatch>(shared_from_this()));
    com::Variant args[] = {self};
    com::CallByName(owner, "ValidateRanges", com::CallKind::Method, com::Args(args));
  } catch (const com::Error& error) {
    // The owner refuses by throwing, and its error is returned whole so that its number and source
    // survive. Exceptions of other types pass through to the caller.
    return error;
  }
  return std::nullopt;
}

void RangeList::Administer(std::shared_ptr<excel::Application> /*application*/, const std::string& sOwnerName,
                           bool bValidate) {
  // Must come before Run, which uses the worksheet pointer without testing it.
  Sheet();
  RangeAdministrator administrator(*this, sOwnerName, bValidate);
  // Whether the person finished or cancelled is not passed on to the caller.
  administrator.Run();
}

void RangeList::PlaceRange(const std::string& name, const std::string& address) {
  const SheetAccess& sheet = Sheet();
  const contracts::RangeDefinition* definition = FindDefinition(name);
  if (definition == nullptr) Fail(com::vbObjectError, "There is no range named " + name + " to place");
  std::string sheetName;
  const auto area = ParseAddress(address, sheetName);
  if (!area) Fail(com::vbObjectError, "\"" + address + "\" is not a cell address (place " + name + ")");
  // An address without a sheet name is taken to be on the list's own sheet; a given name has to
  // match it, ignoring case.
  if (!sheetName.empty() && base::LowerCase(sheetName) != base::LowerCase(sheet.SheetName())) {
    Fail(com::vbObjectError,
         "Range " + name + " must be placed on sheet " + sheet.SheetName() + ", not on " + sheetName);
  }
  // A column may have any number of rows but only one column; every other range has to be exactly
  // one cell.
  if (definition->IsColumn() == contracts::kRangeColumn) {
    if (area->Columns() != 1) {
      Fail(com::vbObjectError, "Range " + name + " is a column: " + area->ToString() + " must be one column wide");
    }
  } else if (area->Rows() != 1 || area->Columns() != 1) {
    Fail(com::vbObjectError, "Range " + name + " is a single cell: " + area->ToString() + " is more than one cell");
  }
  // All checks are done by now, so a refused address leaves the earlier placement standing. The
  // name is written as the definition spells it, whatever case the caller used.
  m_sheet->DeleteName(definition->RangeName());
  m_sheet->AddName(definition->RangeName(), *area, m_abSettings[0]);
}

bool RangeList::RemoveRange(const std::string& name) {
  const SheetAccess& sheet = Sheet();
  const contracts::RangeDefinition* definition = FindDefinition(name);
  // A name outside the catalogue is used as given, so it can be removed too.
  const std::string stored = definition != nullptr ? definition->RangeName() : name;
  if (!sheet.FindName(stored)) return false;
  m_sheet->DeleteName(stored);
  return true;
}

const com::MemberTable& RangeList::Members() const {
  using com::Arg, com::Variant, com::ValueArg, com::Args;
  // Built by the lambda on first use and then shared by all lists.
  static const auto table = [] {
    com::DispatchTable<RangeList> t;
    const auto text = [](Args a, size_t i, const char* n) { return Arg(a, i, n).ToString(); };
    const auto row = [](Args a, size_t i) { return Arg(a, i, "lRow").ToLong(); };
    // GetText, GetNumber and GetDate: whether the range has a value, the value itself given back
    // through the second argument.
    const auto gives = [text, row]<class V>(bool (RangeList::*get)(const std::string&, V&, int32_t)) {
      return com::DispatchTable<RangeList>::Fn([text, row, get](RangeList& l, Args a) {
        V value{};
        const bool found = (l.*get)(text(a, 0, "name"), value, row(a, 2));
        // Written back even when nothing was found, so the caller's variable then holds an empty
        // text, 0 or the zero date and not its old content.
        Arg(a, 1, "value") = Variant(value);
        return Variant(found);
      });
    };
    t.Property("ListSetting1", &RangeList::ListSetting1, &RangeList::ListSetting1)
        .Property("ListSetting2", &RangeList::ListSetting2, &RangeList::ListSetting2)
        .Property("ListSetting3", &RangeList::ListSetting3, &RangeList::ListSetting3)
        .Property("ListSetting4", &RangeList::ListSetting4, &RangeList::ListSetting4)
        .Method("ResetDefinitions", &RangeList::ResetDefinitions)
        .Method("ApplyDefinitions", &RangeList::ApplyDefinitions)
        .Get("DefinitionCount", [](RangeList& l, Args) { return Variant(static_cast<int32_t>(l.DefinitionCount())); })
        .Method("RangeExists", [text](RangeList& l, Args a) { return Variant(l.RangeExists(text(a, 0, "name"))); })
        .Method("UnusableReason",
                [text](RangeList& l, Args a) { return Variant(l.UnusableReason(text(a, 0, "name"))); })
        .Method("GetText", gives(&RangeList::GetText))
        .Method("GetNumber", gives(&RangeList::GetNumber))
        .Method("GetDate", gives(&RangeList::GetDate))
        .Method("SetText",
                [text, row](RangeList& l, Args a) {
                  l.SetText(text(a, 0, "name"), text(a, 1, "value"), row(a, 2));
                  return Variant();
                })
        .Method("SetNumber",
                [text, row](RangeList& l, Args a) {
                  l.SetNumber(text(a, 0, "name"), Arg(a, 1, "value").ToDouble(), row(a, 2));
                  return Variant();
                })
        .Method("SetDate",
                [text, row](RangeList& l, Args a) {
                  l.SetDate(text(a, 0, "name"), Arg(a, 1, "value").ToDate(), row(a, 2));
                  return Variant();
                })
        .Method("PrepareClear",
                [](RangeList& l, Args a) {
                  l.PrepareClear(Arg(a, 0, "bAllRanges").ToBool());
                  return Variant();
                })
        .Method("ClearData",
                [](RangeList& l, Args a) {
                  l.ClearData(Arg(a, 0, "bForDownload").ToBool(), Arg(a, 1, "lFirstRow").ToLong(),
                              Arg(a, 2, "lLastRow").ToLong());
                  return Variant();
                })
        .Get("Owner", &RangeList::Owner)
        .Set("Owner", [](RangeList& l, Args a) { l.Owner(ValueArg(a).ToObject()); })
        .Method("PlaceRange",
                [text](RangeList& l, Args a) {
                  l.PlaceRange(text(a, 0, "name"), text(a, 1, "address"));
                  return Variant();
                })
        .Method("RemoveRange", [text](RangeList& l, Args a) { return Variant(l.RemoveRange(text(a, 0, "name"))); })
        .Method("LayoutStandardSheet", [](RangeList& l, Args a) {
          l.LayoutStandardSheet(Arg(a, 0, "lSopLists").ToLong(), Arg(a, 1, "lPopLists").ToLong(),
                                Arg(a, 2, "lRows").ToLong());
          return Variant();
        });
    return t;
  }();
  return table;
}

void RangeList::LayoutStandardSheet(int32_t lSopLists, int32_t lPopLists, int32_t lRows) {
  constexpr int32_t kHeaderRows = 4;  // price list, currency, description, supplier
  constexpr int32_t kHeadingRow = kHeaderRows + 1;
  constexpr int32_t kFirstDataRow = kHeadingRow + 1;
  const SheetAccess& sheet = Sheet();
  // With at most 30 lists of each kind, list numbers fit in two digits and the widest sheet has 6
  // + 60 * 6 = 366 columns of data.
  if (lSopLists < 0 || lSopLists > 30 || lPopLists < 0 || lPopLists > 30) {
    Fail(com::vbErr::InvalidCall, "A standard sheet has 0 to 30 sales and 0 to 30 purchase lists, not " +
                                      std::to_string(lSopLists) + " and " + std::to_string(lPopLists));
  }
  // The largest count is 1048576 - 5 = 1048571, which puts the last detail row at 6 + 1048571 - 1
  // = 1048576, exactly the sheet's end.
  if (lRows < 1 || lRows > kMaxRows - kHeadingRow) {
    Fail(com::vbErr::InvalidCall, "A standard sheet has 1 to " + std::to_string(kMaxRows - kHeadingRow) +
                                      " detail rows, not " + std::to_string(lRows));
  }
  const int32_t lastRow = kFirstDataRow + lRows - 1;
  // Every placed definition is removed first, also those the standard layout does not place.
  // Otherwise a layout with fewer lists would leave names of the former one behind.
  for (const auto& definition : m_aDefinitions) {
    if (sheet.FindName(definition.RangeName())) m_sheet->DeleteName(definition.RangeName());
  }
  const bool captions = m_abSettings[1];
  // Shared by reference with the lambdas: placeColumn moves it on by one, placeCell leaves it
  // alone.
  int32_t column = 1;
  const auto placeColumn = [&](const std::string& name) {
    const contracts::RangeDefinition* definition = FindDefinition(name);
    if (definition == nullptr) Fail(com::vbObjectError, "There is no range named " + name + " to place");
    // Goes through PlaceRange as an address, so the layout meets the same rules as a placement by
    // hand.
    PlaceRange(name, xlsx::Area{kFirstDataRow, column, lastRow, column}.ToString());
    if (captions) WriteCaption(kHeadingRow, column, definition->Heading());
    ++column;
  };
  const auto placeCell = [&](const std::string& name, int32_t row, int32_t labelColumn) {
    const contracts::RangeDefinition* definition = FindDefinition(name);
    if (definition == nullptr) Fail(com::vbObjectError, "There is no range named " + name + " to place");
    // The caption stands in labelColumn and the value cell directly to its right: label column 7
    // in row 1 gives the range H1.
    PlaceRange(name, xlsx::Area{row, labelColumn + 1, row, labelColumn + 1}.ToString());
    if (captions) WriteCaption(row, labelColumn, definition->Label());
  };
  // These six take columns A to F, so the first price list starts at column 7, G.
  for (const char* name : {"product", "customer", "customer_name", "product_desc", "standard_price", "standard_cost"}) {
    placeColumn(name);
  }
  for (const auto& [prefix, count] : {std::pair<std::string, int32_t>{"sop", lSopLists}, {"pop", lPopLists}}) {
    for (int32_t n = 1; n <= count; ++n) {
      // Numbers below 10 get a leading zero to match the catalogue's names, as in sop_price01.
      const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
      // Fixed before the columns below move on, so a list's header cells stay above its first two
      // columns. For the first list, captions are in G, header values in H and its six columns run
      // from G to L; the next list starts at M.
      const int32_t first = column;
      placeCell(prefix + "_price_list" + nn, 1, first);
      placeCell(prefix + "_currency_code" + nn, 2, first);
      placeCell(prefix + "_description" + nn, 3, first);
      // Only purchase lists have a supplier cell, which fills the fourth header row.
      if (prefix == "pop") placeCell("pop_supplier" + nn, 4, first);
      for (const char* field : {"_start_date", "_end_date", "_price", "_new_price", "_VAT", "_unit_code"}) {
        placeColumn(prefix + field + nn);
      }
    }
  }
}

void RangeList::WriteCaption(int32_t row, int32_t column, const std::string& text) {
  // While captions are held, nothing reaches the sheet; the administration later writes or drops
  // them together.
  if (m_aHeldCaptions) {
    m_aHeldCaptions->push_back({row, column, text});
  } else {
    m_sheet->Value(row, column, com::Variant(text));
  }
}

void RangeList::WriteHeldCaptions() {
  if (!m_aHeldCaptions) return;
  std::vector<Caption> captions = std::move(*m_aHeldCaptions);
  // Holding ends before the first write, so captions written afterwards go straight to the sheet
  // even if a write here fails.
  m_aHeldCaptions.reset();
  // Written in the order they were held, so when layouts were repeated the last caption for a cell
  // wins.
  for (const Caption& c : captions) m_sheet->Value(c.row, c.column, com::Variant(c.text));
}

}  // namespace rangekit
