/*
 * Reads, writes and navigates a rectangle of cells on one sheet. A Range stores the sheet, the
 * area and a unit but no cell contents, so reads see the sheet as it is at that moment. Navigation
 * computes a new area, checks it against the sheet's limits and returns another Range through
 * Make. Value writes end in SetCell, which picks the storage by the type of the value, while
 * formulas and formats go to the sheet directly; writers then mark the workbook as changed.
 */
#include "platform/excel/Range.h"

#include <cmath>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Document.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/NumberFormat.h"
#include "platform/xlsx/Reference.h"

namespace excel {
namespace {

// 16777216 cells, as many as 16 full columns. The type is 64-bit because a full sheet of 1048576
// rows by 16384 columns has 17179869184 cells, more than 32 bits can count.
constexpr int64_t kMaxArrayCells = int64_t{16} * 1024 * 1024;
// Up to this many cells, NumberFormat styles blank positions too.
constexpr int64_t kMaxFormatCells = 1048576;
constexpr const char* kShortDateCode = "mm-dd-yy";         // built-in 14: the system short date
constexpr const char* kShortDateTimeCode = "m/d/yy h:mm";  // built-in 22
// The code of the #N/A error, which Value writes where an array is smaller than the range.
constexpr int32_t kNotAvailable = 2042;

}  // namespace

// The result is on the same sheet, but the unit comes from the caller and not from this range.
std::shared_ptr<Range> Range::Make(const xlsx::Area& area, Unit unit) const {
  return std::make_shared<Range>(m_sheet, area, unit);
}

com::Variant Range::CellValue(int32_t row, int32_t column) const { return m_sheet->CellValue(row, column); }

// Builds the text as displayed, from the stored value and the number format of the cell's style. A
// formula shows its cached result; nothing is calculated here.
std::string Range::CellText(int32_t row, int32_t column) const {
  const xlsx::Sheet& sheet = m_sheet->Data();
  const xlsx::Cell* cell = sheet.Find(row, column);
  if (cell == nullptr) return "";
  xlsx::Document& doc = m_sheet->Book()->Document();
  const xlsx::Styles& styles = doc.StyleSheet();
  auto number = [&](double value) {
    const int id = styles.NumberFormatId(cell->style);
    if ((id == 14 || id == 22) && value >= 0 && value < 2958466) {
      // These follow the system's short date form.
      const com::Date date(value + (doc.Date1904() ? 1462 : 0));
      std::string text = date.ShortDateText();
      // The time needs no shift: 1462 is a whole number of days, and h:mm depends on the fraction
      // alone.
      if (id == 22) text += " " + xlsx::NumberFormat::Format(value, "h:mm");
      return text;
    }
    // The shift applies to date styles only, so a plain 5 stays 5 in a 1904 workbook.
    return xlsx::NumberFormat::Format(value + (doc.Date1904() && styles.IsDateStyle(cell->style) ? 1462 : 0),
                                      styles.FormatCode(cell->style));
  };
  auto text = [&](const std::string& value) {
    return xlsx::NumberFormat::FormatText(value, styles.FormatCode(cell->style));
  };
  switch (cell->kind) {
    case xlsx::CellKind::Blank: return "";
    case xlsx::CellKind::Number: return number(cell->number);
    case xlsx::CellKind::String: return text(doc.Strings().Text(cell->index));
    case xlsx::CellKind::Boolean: return cell->index ? "TRUE" : "FALSE";
    case xlsx::CellKind::Error: return std::string(xlsx::ErrorText(static_cast<int32_t>(cell->index)));
    case xlsx::CellKind::Formula: {
      const xlsx::Formula& f = sheet.FormulaOf(*cell);
      switch (f.cachedKind) {
        case xlsx::CellKind::Number: return number(f.cachedNumber);
        case xlsx::CellKind::String: return text(f.cachedText);
        // The cached number also carries the cached boolean, as zero or not, and in the next case
        // the error code.
        case xlsx::CellKind::Boolean: return f.cachedNumber != 0 ? "TRUE" : "FALSE";
        case xlsx::CellKind::Error: return std::string(xlsx::ErrorText(static_cast<int32_t>(f.cachedNumber)));
        default: return "";
      }
    }
  }
  return "";
}

// A single cell gives its bare value. A larger range gives a two-dimensional array counted from 1,
// so B2:C4 yields rows 1 to 3 and columns 1 to 2.
com::Variant Range::Value() const {
  if (m_area.IsCell()) return CellValue(m_area.top, m_area.left);
  if (m_area.Count() > kMaxArrayCells) {
    throw com::Error(com::vbErr::OutOfMemory, "Range",
                     "Out of memory: " + Address(false, false) + " holds too many cells to read as one array");
  }
  com::SafeArray array(1, m_area.Rows(), 1, m_area.Columns());
  // The positions passed on are used as array indexes unchanged, so ForEachContent has to count
  // from 1 within the range and not in sheet coordinates.
  ForEachValue([&](int32_t row, int32_t column, const com::Variant& value) { array.At(row, column) = value; });
  return com::Variant(std::move(array));
}

void Range::ForEachValue(const std::function<void(int32_t, int32_t, const com::Variant&)>& fn) const {
  ForEachContent(
      [&](int32_t row, int32_t column, const CellContent& content) { fn(row, column, content.ToVariant()); });
}

// Stores one value by its type and marks the workbook. A value that is refused throws before the
// mark is set.
void Range::SetCell(int32_t row, int32_t column, const com::Variant& value) {
  xlsx::Sheet& sheet = m_sheet->Data();
  auto book = m_sheet->Book();
  xlsx::Document& doc = book->Document();
  // The cell's name is for the messages only: a download writes hundreds of thousands of cells.
  auto place = [&] { return m_sheet->Name() + "!" + xlsx::CellName(row, column); };
  switch (value.Type()) {
    case com::VarType::Empty:
    case com::VarType::Null: sheet.ClearValue(row, column); break;
    case com::VarType::Boolean: sheet.SetBoolean(row, column, *value.IfBoolean()); break;
    case com::VarType::Long:
    case com::VarType::Double: sheet.SetNumber(row, column, value.ToDouble()); break;
    case com::VarType::Date: {
      const com::Date date = *value.IfDate();
      // The reverse of the shift in CellText: in a 1904 workbook, day 1462 is stored as 0.
      sheet.SetNumber(row, column, date.Value() - (doc.Date1904() ? 1462 : 0));
      // The lookup must follow SetNumber, which makes sure that the cell exists; the pointer is
      // used without a null test.
      const xlsx::Cell* cell = sheet.Find(row, column);
      // A date format already on the cell is kept. Otherwise the fraction decides: 45000 gets the
      // date format, and 45000.5 the one with a time.
      if (!doc.StyleSheet().IsDateStyle(cell->style)) {
        const bool withTime = date.Value() != std::floor(date.Value());
        sheet.SetStyle(row, column,
                       static_cast<uint16_t>(
                           doc.StyleSheet().WithFormat(cell->style, withTime ? kShortDateTimeCode : kShortDateCode)));
      }
      break;
    }
    case com::VarType::String: {
      const std::string_view text = *value.IfString();
      // Empty text clears the cell, so no empty string is stored.
      if (text.empty()) {
        sheet.ClearValue(row, column);
      } else {
        // The limit is in characters, so the text is counted with CharCount and not by its size in
        // bytes.
        if (base::CharCount(text) > xlsx::kMaxCellText) {
          ObjectFailure("Range", place() + ": a cell holds at most 32767 characters, the text has " +
                                     std::to_string(base::CharCount(text)));
        }
        // The cell holds an index into the document's string table, which CellText uses to fetch
        // the text again.
        sheet.SetString(row, column, doc.Strings().Intern(text));
      }
      break;
    }
    case com::VarType::Error: sheet.SetError(row, column, value.ToErrorValue().code); break;
    case com::VarType::Array: {
      const com::SafeArray& array = value.Array();
      // One cell takes the first element of an array, wherever its bounds start. An array without
      // elements clears the cell.
      if (array.Count(1) == 0 || array.Count(2) == 0) {
        sheet.ClearValue(row, column);
      } else {
        SetCell(row, column, array.At(array.LBound(1), array.LBound(2)));
      }
      // Leaves early because the nested SetCell has already marked the workbook.
      return;
    }
    default:
      throw com::Error(com::vbErr::TypeMismatch, "Range",
                       "Type mismatch: " + place() + " cannot hold a value of type " + value.TypeName());
  }
  book->MarkChanged();
}

// A single value fills the whole range, while an array is laid out from the top left cell. Cells
// are written one after another, so an error part way leaves the earlier ones changed.
void Range::Value(const com::Variant& value) {
  if (!value.IsArray()) {
    // The size test precedes the clearing below, so even an Empty value fails on a range over the
    // limit. ClearContents called directly has no such limit.
    if (m_area.Count() > kMaxArrayCells) {
      throw com::Error(com::vbErr::OutOfMemory, "Range",
                       "Out of memory: " + Address(false, false) + " is too large to fill");
    }
    // ClearContents visits stored cells, which spares a call for each blank position.
    if (value.IsEmpty() || value.IsNull()) {
      ClearContents();
      return;
    }
    for (int32_t r = m_area.top; r <= m_area.bottom; ++r) {
      for (int32_t c = m_area.left; c <= m_area.right; ++c) SetCell(r, c, value);
    }
    return;
  }
  if (m_area.IsCell()) {
    SetCell(m_area.top, m_area.left, value);
    return;
  }
  const com::SafeArray& array = value.Array();
  if (m_area.Count() > kMaxArrayCells) {
    throw com::Error(com::vbErr::OutOfMemory, "Range",
                     "Out of memory: " + Address(false, false) + " is too large to fill");
  }
  for (int32_t r = 0; r < m_area.Rows(); ++r) {
    for (int32_t c = 0; c < m_area.Columns(); ++c) {
      // Positions beyond the array get #N/A: with a 2 by 2 array written to A1:C3, C1 has c = 2
      // and falls outside. Surplus elements of a larger array are ignored. Adding the lower bounds
      // lets arrays that start at 0 or at 1 fit alike.
      const bool inside = r < array.Count(1) && c < array.Count(2);
      SetCell(
          m_area.top + r, m_area.left + c,
          inside ? array.At(array.LBound(1) + r, array.LBound(2) + c) : com::Variant(com::ErrorValue{kNotAvailable}));
    }
  }
}

// Gives the common text of the cells, or Null when they differ.
com::Variant Range::Text() const {
  if (m_area.IsCell()) return com::Variant(CellText(m_area.top, m_area.left));
  const std::string first = CellText(m_area.top, m_area.left);
  bool same = true;
  int64_t stored = 0;
  m_sheet->Data().ForEachIn(m_area, [&](int32_t row, const xlsx::Cell& cell) {
    ++stored;
    if (same && CellText(row, cell.column) != first) same = false;
  });
  // The walk sees stored cells only, and a position without a cell shows "". If A1 and A2 show "5"
  // and A3 is not stored, 2 is less than 3 and the result is Null.
  if (same && stored < m_area.Count() && !first.empty()) same = false;
  return same ? com::Variant(first) : com::Variant::Null();
}

// Speaks for the top left cell only, whatever the size of the range. A cell without a formula
// gives its value as text.
std::string Range::Formula() const {
  const xlsx::Sheet& sheet = m_sheet->Data();
  const xlsx::Cell* cell = sheet.Find(m_area.top, m_area.left);
  if (cell != nullptr && cell->kind == xlsx::CellKind::Formula) return "=" + sheet.FormulaOf(*cell).text;
  const com::Variant value = CellValue(m_area.top, m_area.left);
  // A date is given as its serial number, not in its displayed form.
  if (value.Type() == com::VarType::Date) return com::FormatNumber(value.IfDate()->Value());
  if (value.Type() == com::VarType::Boolean) return *value.IfBoolean() ? "TRUE" : "FALSE";
  if (value.Type() == com::VarType::Error) return std::string(xlsx::ErrorText(value.ToErrorValue().code));
  return value.ToString();
}

void Range::Formula(const com::Variant& value) {
  const auto text = value.IfString();
  // Only text that starts with "=" and has something after it is a formula. A lone "=" is stored
  // as ordinary text through Value.
  if (text == nullptr || text->size() < 2 || text->front() != '=') {
    Value(value);
    return;
  }
  for (int32_t r = m_area.top; r <= m_area.bottom; ++r) {
    // The "=" is dropped before storing, and the reading overload puts it back.
    for (int32_t c = m_area.left; c <= m_area.right; ++c)
      m_sheet->Data().SetFormula(r, c, std::string(text->substr(1)));
  }
  m_sheet->Book()->MarkChanged();
}

// Gives the common format code, or Null when the cells differ. A first cell that is not stored
// counts as style 0.
com::Variant Range::NumberFormat() const {
  const xlsx::Styles& styles = m_sheet->Book()->Document().StyleSheet();
  const xlsx::Cell* first = m_sheet->Data().Find(m_area.top, m_area.left);
  const std::string code = styles.FormatCode(first ? first->style : 0);
  if (m_area.IsCell()) return com::Variant(code);
  bool same = true;
  int64_t stored = 0;
  m_sheet->Data().ForEachIn(m_area, [&](int32_t, const xlsx::Cell& cell) {
    ++stored;
    if (same && styles.FormatCode(cell.style) != code) same = false;
  });
  // Positions without a cell count as "General", so any other code cannot be common to a range
  // that has such gaps.
  if (stored < m_area.Count() && code != "General") same = false;
  return same ? com::Variant(code) : com::Variant::Null();
}

void Range::NumberFormat(std::string_view code) {
  auto book = m_sheet->Book();
  xlsx::Styles& styles = book->Document().StyleSheet();
  xlsx::Sheet& sheet = m_sheet->Data();
  if (m_area.Count() <= kMaxFormatCells) {
    for (int32_t r = m_area.top; r <= m_area.bottom; ++r) {
      for (int32_t c = m_area.left; c <= m_area.right; ++c) {
        const xlsx::Cell* cell = sheet.Find(r, c);
        // The new style is derived from the one the cell has now, so cells with different styles
        // are handled one by one.
        sheet.SetStyle(r, c, static_cast<uint16_t>(styles.WithFormat(cell ? cell->style : 0, code)));
      }
    }
  } else {
    // A whole column or more: only the cells that exist take the format.
    std::vector<std::pair<int32_t, int32_t>> cells;
    // The positions are collected first and styled afterwards, so the sheet is not modified while
    // ForEachIn is walking it.
    sheet.ForEachIn(m_area, [&](int32_t row, const xlsx::Cell& cell) { cells.emplace_back(row, cell.column); });
    for (const auto& [r, c] : cells) {
      sheet.SetStyle(r, c, static_cast<uint16_t>(styles.WithFormat(sheet.Find(r, c)->style, code)));
    }
  }
  book->MarkChanged();
}

void Range::ClearContents() {
  xlsx::Sheet& sheet = m_sheet->Data();
  std::vector<std::pair<int32_t, int32_t>> cells;
  sheet.ForEachIn(m_area, [&](int32_t row, const xlsx::Cell& cell) {
    // Blank cells are left out, so clearing a range without contents does not mark the workbook.
    // As in NumberFormat, collecting comes before changing.
    if (cell.kind != xlsx::CellKind::Blank) cells.emplace_back(row, cell.column);
  });
  for (const auto& [r, c] : cells) sheet.ClearValue(r, c);
  if (!cells.empty()) m_sheet->Book()->MarkChanged();
}

// These three keep the area and change the unit, which decides what Count counts and how far one
// step of Item goes.
std::shared_ptr<Range> Range::Rows() const { return Make(m_area, Unit::Rows); }
std::shared_ptr<Range> Range::Columns() const { return Make(m_area, Unit::Columns); }
std::shared_ptr<Range> Range::Cells() const { return Make(m_area, Unit::Cells); }

// For B2:D5 the result is 4 as rows, 3 as columns and 12 as cells.
int64_t Range::Count() const {
  switch (m_eUnit) {
    case Unit::Rows: return m_area.Rows();
    case Unit::Columns: return m_area.Columns();
    case Unit::Cells: break;
  }
  return m_area.Count();
}

// The index may run past the range, and only the sheet's edge stops it: row item 6 of B2:D5 is
// B7:D7.
std::shared_ptr<Range> Range::Item(int64_t index) const {
  if (index < 1) ObjectFailure("Range", "Item " + std::to_string(index) + " of " + Address() + ": items count from 1");
  const int64_t i = index - 1;
  switch (m_eUnit) {
    case Unit::Rows: {
      const int64_t row = m_area.top + i;
      if (row > xlsx::kMaxRows)
        ObjectFailure("Range", "Item " + std::to_string(index) + " of " + Address() + " lies below the sheet");
      return Make(xlsx::Area{static_cast<int32_t>(row), m_area.left, static_cast<int32_t>(row), m_area.right});
    }
    case Unit::Columns: {
      const int64_t column = m_area.left + i;
      if (column > xlsx::kMaxColumns)
        ObjectFailure("Range", "Item " + std::to_string(index) + " of " + Address() + " lies beyond the sheet");
      return Make(xlsx::Area{m_area.top, static_cast<int32_t>(column), m_area.bottom, static_cast<int32_t>(column)});
    }
    case Unit::Cells: break;
  }
  // Cells are counted along each row and then down. Item 5 of B2:D5 has i = 4, so the row is 2 + 4
  // / 3 = 3 and the column 2 + 4 % 3 = 3, which is C3. The remainder keeps the column inside the
  // range, so only the row needs a check.
  const int64_t row = m_area.top + i / m_area.Columns();
  const int64_t column = m_area.left + i % m_area.Columns();
  if (row > xlsx::kMaxRows)
    ObjectFailure("Range", "Item " + std::to_string(index) + " of " + Address() + " lies below the sheet");
  return Make(xlsx::Area::Cell(static_cast<int32_t>(row), static_cast<int32_t>(column)));
}

// Both numbers count from 1 at the top left cell, and 0 or less reaches above or to the left:
// Item(0, 1) of B2 is B1. The sums use 64 bits so that extreme arguments fail the check and do not
// overflow.
std::shared_ptr<Range> Range::Item(int32_t row, int32_t column) const {
  const int64_t r = static_cast<int64_t>(m_area.top) + row - 1;
  const int64_t c = static_cast<int64_t>(m_area.left) + column - 1;
  if (r < 1 || r > xlsx::kMaxRows || c < 1 || c > xlsx::kMaxColumns) {
    ObjectFailure("Range", "Item(" + std::to_string(row) + ", " + std::to_string(column) + ") of " + Address() +
                               " lies outside the sheet");
  }
  return Make(xlsx::Area::Cell(static_cast<int32_t>(r), static_cast<int32_t>(c)));
}

std::shared_ptr<Range> Range::EntireRow() const {
  return Make(xlsx::Area{m_area.top, 1, m_area.bottom, xlsx::kMaxColumns});
}

// The area then spans the full height of the sheet, which Address writes in the short form
// "$B:$D".
std::shared_ptr<Range> Range::EntireColumn() const {
  return Make(xlsx::Area{1, m_area.left, xlsx::kMaxRows, m_area.right});
}

// Moves the range without resizing it, and the moved area must fit completely. B2:C3 moved by -2
// rows would have its top at 0 and fails.
std::shared_ptr<Range> Range::Offset(int32_t rows, int32_t columns) const {
  const int64_t top = static_cast<int64_t>(m_area.top) + rows;
  const int64_t left = static_cast<int64_t>(m_area.left) + columns;
  const int64_t bottom = static_cast<int64_t>(m_area.bottom) + rows;
  const int64_t right = static_cast<int64_t>(m_area.right) + columns;
  if (top < 1 || left < 1 || bottom > xlsx::kMaxRows || right > xlsx::kMaxColumns) {
    ObjectFailure("Range", "Offset(" + std::to_string(rows) + ", " + std::to_string(columns) + ") of " + Address() +
                               " lies outside the sheet");
  }
  return Make(xlsx::Area{static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(bottom),
                         static_cast<int32_t>(right)});
}

// The top left cell stays and the size is counted from it: Resize(3, 2) of B2 ends at row 2 + 3 -
// 1 = 4 and column 2 + 2 - 1 = 3, giving B2:C4.
std::shared_ptr<Range> Range::Resize(int32_t rows, int32_t columns) const {
  const int64_t bottom = static_cast<int64_t>(m_area.top) + rows - 1;
  const int64_t right = static_cast<int64_t>(m_area.left) + columns - 1;
  if (rows < 1 || columns < 1 || bottom > xlsx::kMaxRows || right > xlsx::kMaxColumns) {
    ObjectFailure("Range", "Resize(" + std::to_string(rows) + ", " + std::to_string(columns) + ") of " + Address() +
                               " lies outside the sheet");
  }
  return Make(xlsx::Area{m_area.top, m_area.left, static_cast<int32_t>(bottom), static_cast<int32_t>(right)});
}

void Range::Select() {
  m_sheet->Activate();
  m_sheet->Select(m_area, m_area.top, m_area.left);
}

std::string Range::Address(bool rowAbsolute, bool columnAbsolute, bool external) const {
  auto corner = [&](int32_t row, int32_t column) {
    return (columnAbsolute ? "$" : "") + xlsx::ColumnName(column) + (rowAbsolute ? "$" : "") + std::to_string(row);
  };
  std::string address;
  const bool wholeRows = m_area.left == 1 && m_area.right == xlsx::kMaxColumns;
  const bool wholeColumns = m_area.top == 1 && m_area.bottom == xlsx::kMaxRows;
  // Full rows are written as "$2:$4" and full columns as "$B:$D". The whole sheet is both, so it
  // matches neither branch and is written with its two corners.
  if (wholeRows && !wholeColumns) {
    const std::string d = rowAbsolute ? "$" : "";
    address = d + std::to_string(m_area.top) + ":" + d + std::to_string(m_area.bottom);
  } else if (wholeColumns && !wholeRows) {
    const std::string d = columnAbsolute ? "$" : "";
    address = d + xlsx::ColumnName(m_area.left) + ":" + d + xlsx::ColumnName(m_area.right);
  } else if (m_area.IsCell()) {
    address = corner(m_area.top, m_area.left);
  } else {
    address = corner(m_area.top, m_area.left) + ":" + corner(m_area.bottom, m_area.right);
  }
  if (!external) return address;
  const std::string book = m_sheet->Book()->Name();
  const std::string sheet = m_sheet->Name();
  // If either the sheet or the workbook name needs quotes, the pair is quoted as one, with
  // apostrophes doubled. Sheet "It's" of "Plan.xlsx" gives "'[Plan.xlsx]It''s'!$A$1".
  const bool plain = xlsx::QuoteSheetName(sheet) == sheet && xlsx::QuoteSheetName(book) == book;
  const std::string prefix = "[" + book + "]" + sheet;
  if (plain) return prefix + "!" + address;
  std::string quoted = "'";
  for (char c : prefix) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'!" + address;
}

// Areas are comparable only on one sheet, so the sheet test comes first.
bool Range::Contains(const Range& other) const { return SameSheet(other) && m_area.Contains(other.m_area); }

const com::MemberTable& Range::Members() const {
  using T = Range;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // Shared by Item, Rows, Columns and Cells, which capture it by copy because the static table
    // outlives this local. With one argument the index goes through a double, so it can exceed the
    // range of a Long.
    auto item = [](T& r, com::Args args) {
      if (args.size() >= 2) {
        return com::Variant(r.Item(com::Arg(args, 0, "RowIndex").ToLong(), args[1].ToLong()));
      }
      return com::Variant(r.Item(static_cast<int64_t>(com::Arg(args, 0, "RowIndex").ToDouble())));
    };
    t.Property("Value", &T::Value, &T::Value)
        .Property("Value2", &T::Value, &T::Value)
        .Get("Text", &T::Text)
        .Property("Formula", &T::Formula, &T::Formula)
        .Get("NumberFormat", &T::NumberFormat)
        .Let("NumberFormat", [](T& r, com::Args args) { r.NumberFormat(com::ValueArg(args).ToString()); })
        .Method("ClearContents", &T::ClearContents)
        .Get("Rows",
             [item](T& r, com::Args args) {
               // Arguments apply to the new range and its unit, so Rows(2) is the second row and
               // not the second cell.
               auto rows = r.Rows();
               return args.empty() ? com::Variant(rows) : item(*rows, args);
             })
        .Get("Columns",
             [item](T& r, com::Args args) {
               auto columns = r.Columns();
               return args.empty() ? com::Variant(columns) : item(*columns, args);
             })
        .Get("Cells",
             [item](T& r, com::Args args) {
               auto cells = r.Cells();
               return args.empty() ? com::Variant(cells) : item(*cells, args);
             })
        .Get("Count", &T::Count)
        .Get("CountLarge", [](T& r, com::Args) { return com::Variant(static_cast<double>(r.Count())); })
        .Get("Item", item)
        .Get("EntireRow", &T::EntireRow)
        .Get("EntireColumn", &T::EntireColumn)
        .Get("Offset",
             [](T& r, com::Args args) {
               // An omitted argument means no shift in that direction.
               return com::Variant(r.Offset(com::OptArg(args, 0, 0).ToLong(), com::OptArg(args, 1, 0).ToLong()));
             })
        .Get("Resize",
             [](T& r, com::Args args) {
               // An omitted argument keeps the present number of rows or columns.
               return com::Variant(r.Resize(com::OptArg(args, 0, static_cast<int32_t>(r.Area().Rows())).ToLong(),
                                            com::OptArg(args, 1, static_cast<int32_t>(r.Area().Columns())).ToLong()));
             })
        .Method("Select", &T::Select)
        .Get("Address",
             [](T& r, com::Args args) {
               // External is the fourth argument; the third is accepted but not read.
               return com::Variant(r.Address(com::OptArg(args, 0, true).ToBool(), com::OptArg(args, 1, true).ToBool(),
                                             com::OptArg(args, 3, false).ToBool()));
             })
        .Get("Row", &T::Row)
        .Get("Column", &T::Column)
        .Get("Worksheet", &T::Worksheet)
        .Get("Parent", &T::Worksheet);
    return t;
  }();
  return table;
}

}  // namespace excel
