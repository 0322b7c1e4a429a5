/*
 * Gives access to one sheet of a workbook: its cell contents, ranges, names, selection and
 * activation. The cells stay in the document, which the workbook owns; the worksheet holds a plain
 * pointer to its sheet and a weak reference to the workbook, and reads of cells go through the
 * workbook first. Cell reads end in ContentIn, which turns a stored cell into a typed value.
 * Addresses, corners and names are checked and become Range objects on this sheet. Activation runs
 * through the workbook, which decides whether events are due.
 */
#include "platform/excel/Worksheet.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/xlsx/Document.h"
#include "platform/xlsx/Limits.h"
#include "platform/xlsx/Reference.h"
#include "platform/xlsx/Sheet.h"

namespace excel {
namespace {

// Of internal linkage, so that the reads of single cells and the walks share it inline.
CellContent ContentIn(xlsx::Document& doc, const xlsx::Sheet& sheet, const xlsx::Cell& cell) {
  using Kind = CellContent::Kind;
  // Shared by number cells and cached formula results, so both turn into dates by the same rule.
  auto number = [&](double value) {
    if (!doc.StyleSheet().IsDateStyle(cell.style)) return CellContent{Kind::Number, {}, value};
    // Only numbers within the years 100 to 9999 read as dates; others stay numbers.
    const double offset = doc.Date1904() ? 1462 : 0;
    // The shift moves a 1904-based serial to the 1900 base: stored 0 becomes 1462. In such a
    // workbook 2957003 becomes 2958465 and is still a date, while 2957004 reaches the limit and is
    // returned as a number, unshifted.
    if (value + offset >= -657434 && value + offset < 2958466) return CellContent{Kind::Date, {}, value + offset};
    return CellContent{Kind::Number, {}, value};
  };
  switch (cell.kind) {
    case xlsx::CellKind::Blank: return {};
    case xlsx::CellKind::Number: return number(cell.number);
    // A string cell holds an index into the document's string table, not the text. Booleans and
    // errors use the same index field for their value.
    case xlsx::CellKind::String: return {Kind::Text, doc.Strings().Text(cell.index), 0};
    case xlsx::CellKind::Boolean: return {Kind::Boolean, {}, cell.index != 0 ? 1.0 : 0.0};
    // Passes through int32_t so that a code keeps its sign: one with all 32 bits set reads as -1.
    case xlsx::CellKind::Error: return {Kind::Error, {}, static_cast<double>(static_cast<int32_t>(cell.index))};
    case xlsx::CellKind::Formula: {
      // Formulas are not calculated here; the result stored with the formula is returned.
      const xlsx::Formula& f = sheet.FormulaOf(cell);
      switch (f.cachedKind) {
        case xlsx::CellKind::Number: return number(f.cachedNumber);
        case xlsx::CellKind::String: return {Kind::Text, f.cachedText, 0};
        case xlsx::CellKind::Boolean: return {Kind::Boolean, {}, f.cachedNumber != 0 ? 1.0 : 0.0};
        case xlsx::CellKind::Error: return {Kind::Error, {}, static_cast<double>(static_cast<int32_t>(f.cachedNumber))};
        // A formula with no stored result of these kinds reads as an empty cell.
        default: return {};
      }
    }
  }
  return {};
}

}  // namespace

// Throws once the workbook is gone, whereas Parent returns null in that case. Use this one
// wherever the workbook is needed to go on.
std::shared_ptr<Workbook> Worksheet::Book() const {
  auto book = m_book.lock();
  if (!book) throw com::Error(com::vbErr::ObjectNotSet, "Worksheet", "The workbook of this sheet is closed");
  return book;
}

// The returned reference is valid only while the workbook lives, so do not keep it longer.
xlsx::Sheet& Worksheet::Data() const {
  OpenBook();  // the sheet's cells live as long as its workbook
  return *m_pSheet;
}

std::string Worksheet::Name() const { return m_pSheet->name; }

// Throws on the first rule broken and returns quietly for a usable name. The except sheet is left
// out of the comparison, so a sheet can change only the case of its own name, such as data to
// Data.
void Worksheet::CheckName(const Workbook& book, std::string_view name, const Worksheet* except) {
  const std::string shown = "\"" + std::string(name) + "\"";
  if (name.empty() || base::CharCount(name) > 31)
    ObjectFailure("Worksheet", "A sheet name must have 1 to 31 characters: " + shown);
  // front and back need a name that is not empty, which the length check above has ensured.
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos || name.front() == '\'' || name.back() == '\'') {
    ObjectFailure("Worksheet", "A sheet name may not hold : \\ / ? * [ ] or begin or end with ': " + shown);
  }
  for (const auto& sheet : book.SheetList()) {
    if (sheet.get() != except && base::EqualsNoCase(sheet->Name(), name)) {
      ObjectFailure("Worksheet", "The workbook has a sheet named " + shown + " already");
    }
  }
}

void Worksheet::Name(std::string_view name) {
  auto book = Book();
  // The comparison is exact, so a change of case goes on as a real rename, while setting the same
  // name leaves the workbook unchanged.
  if (name == m_pSheet->name) return;
  CheckName(*book, name, this);
  // Copied before the name is overwritten, because the loop below still has to recognise
  // references to the old name.
  const std::string old = m_pSheet->name;
  m_pSheet->name = std::string(name);
  // Names that refer to the sheet follow it.
  for (const auto& n : book->NameList()) {
    // Only formulas that parse as a reference are rewritten; others keep their text.
    auto ref = xlsx::Reference::Parse(n->Formula());
    if (ref && base::EqualsNoCase(ref->sheet, old)) {
      ref->sheet = std::string(name);
      n->RefersTo(ref->ToString());
    }
  }
  book->MarkChanged();
  book->NamesChanged();  // a name referring to a sheet of the new name now finds this one
}

// Counts worksheets from 1 and skips chart sheets: with Data, Chart, Notes, the index of Notes is
// 2. Returns 0 when the sheet is not in the list.
int32_t Worksheet::Index() const {
  const auto& sheets = Book()->SheetList();
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (sheets[i].get() == this) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

std::shared_ptr<Workbook> Worksheet::Parent() const { return m_book.lock(); }

// Tries a sheet-qualified address, then a plain address, then a defined name. Text that reads as a
// cell address is therefore never looked up as a name.
std::shared_ptr<Range> Worksheet::Range(std::string_view address) {
  auto self = std::static_pointer_cast<Worksheet>(shared_from_this());
  const std::string_view text = base::Trim(address, " ");
  if (text.find('!') != std::string_view::npos) {
    auto ref = xlsx::Reference::Parse(text);
    if (!ref) ObjectFailure("Worksheet", "Range: \"" + std::string(address) + "\" is not an address on this sheet");
    // A qualified address must name this very sheet, in any case; a reference to another sheet is
    // an error and not a redirect.
    if (!base::EqualsNoCase(ref->sheet, Name())) {
      ObjectFailure("Worksheet", "Range: \"" + std::string(address) + "\" is not on the sheet " + Name());
    }
    return std::make_shared<excel::Range>(self, ref->area);
  }
  if (auto area = xlsx::Area::Parse(text)) return std::make_shared<excel::Range>(self, *area);
  if (auto name = FindName(text)) {
    auto range = name->RefersToRange();
    // A workbook name can be found from any sheet but may refer to another one, which this method
    // must not return as its own range.
    if (range->Worksheet().get() != this) {
      ObjectFailure("Worksheet", "Range: the name \"" + std::string(text) + "\" refers to the sheet " +
                                     range->Worksheet()->Name() + ", not to " + Name());
    }
    return range;
  }
  // There is no return after this call: ObjectFailure must throw.
  ObjectFailure("Worksheet", "Range: \"" + std::string(address) +
                                 "\" is neither a cell address within A1:XFD1048576 nor a name on the sheet " + Name());
}

std::shared_ptr<Range> Worksheet::Range(const std::shared_ptr<excel::Range>& first,
                                        const std::shared_ptr<excel::Range>& last) {
  if (!first || !last) throw com::Error(com::vbErr::ObjectNotSet, "Worksheet", "Range: a corner range is not set");
  if (first->Worksheet().get() != this || last->Worksheet().get() != this) {
    ObjectFailure("Worksheet", "Range: both corners must lie on the sheet " + Name());
  }
  const xlsx::Area& a = first->Area();
  const xlsx::Area& b = last->Area();
  // Builds the smallest rectangle holding both ranges, whatever their order. Corners B5:C6 and A2
  // give top 2, left 1, bottom 6, right 3, which is A2:C6.
  xlsx::Area area{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                  std::max(a.right, b.right)};
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()), area);
}

com::Variant Worksheet::CellValue(int32_t row, int32_t column) const { return Content(row, column).ToVariant(); }

com::Variant Worksheet::ValueOf(const xlsx::Cell& cell) const { return ContentOf(cell).ToVariant(); }

CellContent Worksheet::Content(int32_t row, int32_t column) const {
  xlsx::Document& doc = OpenBook().Document();  // the sheet's cells live as long as its workbook
  const xlsx::Cell* cell = m_pSheet->Find(row, column);
  // A cell the sheet does not store reads as empty content and is not an error.
  return cell == nullptr ? CellContent() : ContentIn(doc, *m_pSheet, *cell);
}

CellContent Worksheet::Content(int32_t row, int32_t column, xlsx::CellPlace& place) const {
  xlsx::Document& doc = OpenBook().Document();
  const xlsx::Cell* cell = m_pSheet->Find(row, column, place);
  return cell == nullptr ? CellContent() : ContentIn(doc, *m_pSheet, *cell);
}

// The cell must belong to this sheet, because the formula of a formula cell is looked up in
// m_pSheet.
CellContent Worksheet::ContentOf(const xlsx::Cell& cell) const {
  return ContentIn(OpenBook().Document(), *m_pSheet, cell);
}

std::shared_ptr<Range> Worksheet::Cells(int32_t row, int32_t column) {
  // Rows and columns count from 1, so Cells(0, 1) fails here and no Range is built outside the
  // sheet.
  if (row < 1 || row > xlsx::kMaxRows || column < 1 || column > xlsx::kMaxColumns) {
    ObjectFailure("Worksheet", "Cells(" + std::to_string(row) + ", " + std::to_string(column) +
                                   ") lies outside the sheet (rows 1 to 1048576, columns 1 to 16384)");
  }
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()),
                                        xlsx::Area::Cell(row, column));
}

std::shared_ptr<Range> Worksheet::Cells() {
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()),
                                        xlsx::Area{1, 1, xlsx::kMaxRows, xlsx::kMaxColumns});
}

// A sheet with no used area gives A1, so the result is always a range and never null.
std::shared_ptr<Range> Worksheet::UsedRange() {
  const auto used = Data().UsedArea();
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()),
                                        used ? *used : xlsx::Area::Cell(1, 1));
}

std::shared_ptr<Names> Worksheet::Names() {
  if (!m_names) {
    m_names = std::make_shared<excel::Names>(Book(), std::static_pointer_cast<Worksheet>(shared_from_this()), true);
  }
  return m_names;
}

// A name scoped to this sheet wins over a workbook name, and names scoped to other sheets are
// passed over. Returns null when nothing matches.
std::shared_ptr<Name> Worksheet::FindName(std::string_view name) const {
  auto book = Book();
  std::shared_ptr<excel::Name> global;
  for (const auto& n : book->NameList()) {
    if (n->Deleted() || !base::EqualsNoCase(n->ShortName(), name)) continue;
    if (n->IsSheetScoped()) {
      if (n->Scope().get() == this) return n;
    } else if (!global) {
      // Kept but not returned yet, since a name of this sheet may come later in the list. With a
      // workbook name Rate before a sheet name Rate, the sheet's one is found.
      global = n;
    }
  }
  return global;
}

void Worksheet::Activate() {
  auto book = Book();
  // The workbook comes first, so its activation events are raised before SheetActivate.
  book->Activate();
  auto self = std::static_pointer_cast<Worksheet>(shared_from_this());
  // Stops when the sheet was active already; the workbook may still have been brought to the front
  // above.
  if (!book->SetActiveSheet(self)) return;
  com::ObjectRef sh = self;
  // The workbook's own handlers run before the application's.
  book->SheetActivate.Raise(sh);
  if (auto app = book->Application()) app->RaiseEvent("SheetActivate", app->SheetActivate, sh);
}

// Returns a new Range over the remembered area, whether or not this sheet is the active one. A
// range obtained earlier does not follow later selections.
std::shared_ptr<Range> Worksheet::Selection() {
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()), m_selection);
}

std::shared_ptr<Range> Worksheet::ActiveCell() {
  return std::make_shared<excel::Range>(std::static_pointer_cast<Worksheet>(shared_from_this()),
                                        xlsx::Area::Cell(m_lActiveRow, m_lActiveColumn));
}

// Stores the values as given, without activating the sheet, raising events or checking that the
// active cell lies in the area. Callers must pass a matching pair.
void Worksheet::Select(const xlsx::Area& area, int32_t activeRow, int32_t activeColumn) {
  m_selection = area;
  m_lActiveRow = activeRow;
  m_lActiveColumn = activeColumn;
}

const com::MemberTable& Worksheet::Members() const {
  using T = Worksheet;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // Select is bound to Activate further down, not to the Select method above, which only C++
    // callers reach.
    t.Get("Name", &T::Name)
        .Let("Name", [](T& s, com::Args args) { s.Name(com::ValueArg(args).ToString()); })
        .Get("Index", &T::Index)
        .Get("Parent", &T::Parent)
        .Get("Range",
             [](T& s, com::Args args) {
               const com::Variant& first = com::Arg(args, 0, "Cell1");
               // With range objects the arguments are corners; a single one serves as both, so
               // Range(cell) covers the area of that range.
               if (first.IsObject()) {
                 auto last = args.size() > 1 ? args[1].As<excel::Range>() : first.As<excel::Range>();
                 return com::Variant(s.Range(first.As<excel::Range>(), last));
               }
               if (args.size() > 1) {
                 // Each text is resolved on its own, so a corner may be an address or a name:
                 // Range("A1", "C3") gives A1:C3.
                 return com::Variant(s.Range(s.Range(first.ToString()), s.Range(args[1].ToString())));
               }
               return com::Variant(s.Range(first.ToString()));
             })
        .Get("Cells",
             [](T& s, com::Args args) {
               // Without arguments the whole sheet is returned; otherwise both the row and the
               // column are read.
               if (args.empty()) return com::Variant(s.Cells());
               return com::Variant(
                   s.Cells(com::Arg(args, 0, "RowIndex").ToLong(), com::Arg(args, 1, "ColumnIndex").ToLong()));
             })
        .Get("UsedRange", [](T& s, com::Args) { return com::Variant(s.UsedRange()); })
        .Get("Names",
             [](T& s, com::Args args) {
               if (args.empty()) return com::Variant(s.Names());
               return s.Names()->Get("Item", {args[0]});
             })
        .Method("Activate", &T::Activate)
        .Method("Select", &T::Activate);
    return t;
  }();
  return table;
}

}  // namespace excel
