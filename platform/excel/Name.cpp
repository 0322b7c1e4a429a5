/*
 * Keeps the target of a defined name as formula text without the leading "=" and turns it into a
 * Range on request. Setting the target parses it and adds a sheet where one is missing, so that
 * the stored reference does not shift when another sheet becomes active. Changes to target,
 * visibility or existence tell the workbook, which is held weakly.
 */
#include "platform/excel/Name.h"

#include "platform/com/Error.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Reference.h"

namespace excel {
namespace {

// Whether a text is meant as a plain reference (sheet, "!", letters, digits, "$" and ":"), so
// that one beyond the sheet's limits is an error rather than some formula.
bool LooksLikeReference(std::string_view text) {
  const size_t bang = text.rfind('!');
  const std::string_view rest = bang == std::string_view::npos ? text : text.substr(bang + 1);
  if (rest.empty()) return false;
  bool digit = false;
  for (char c : rest) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == ':')) {
      return false;
    }
  }
  return digit;
}

}  // namespace

std::string Name::QualifiedName() const {
  // The flag is tested and not the weak pointer, so a name whose sheet is gone reads
  // "#REF!product" and does not pass for a workbook name.
  if (!m_bSheetScoped) return m_sName;
  auto scope = m_scope.lock();
  return (scope ? xlsx::QuoteSheetName(scope->Name()) : std::string("#REF")) + "!" + m_sName;
}

void Name::RefersTo(std::string_view refersTo) {
  std::string_view text = refersTo;
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  auto ref = xlsx::Reference::Parse(text);
  // Text that does not parse is refused only if it looks like a reference; the rest is kept as a
  // formula. The throw comes before m_sFormula is touched, so the old target survives.
  if (!ref && LooksLikeReference(text)) {
    ObjectFailure("Name", "The name " + QualifiedName() + " cannot refer to " + std::string(refersTo) +
                              ": it lies outside the sheet (A1 to XFD1048576)");
  }
  if (ref && ref->sheet.empty()) {
    // A reference without a sheet means the name's own sheet, else the active one.
    auto scope = m_scope.lock();
    auto book = m_book.lock();
    if (!scope && book) scope = book->ActiveSheet();
    if (scope) ref->sheet = scope->Name();
  }
  m_sFormula = ref ? ref->ToString() : std::string(text);
  if (auto book = m_book.lock()) book->MarkNamesChanged();
}

std::shared_ptr<Range> Name::RefersToRange() const {
  auto book = m_book.lock();
  if (!book) throw com::Error(com::vbErr::ObjectNotSet, "Name", "The workbook of the name " + m_sName + " is closed");
  auto ref = xlsx::Reference::Parse(m_sFormula);
  if (!ref) ObjectFailure("Name", "The name " + QualifiedName() + " refers to no range: =" + m_sFormula);
  // A stored reference can still lack a sheet, for instance when it came in through the
  // constructor. It then resolves on the name's own sheet, and a workbook name fails below.
  std::shared_ptr<Worksheet> sheet = ref->sheet.empty() ? m_scope.lock() : book->SheetByName(ref->sheet);
  if (!sheet) {
    ObjectFailure("Name",
                  "The name " + QualifiedName() + " refers to a sheet the workbook does not have: =" + m_sFormula);
  }
  return std::make_shared<Range>(sheet, ref->area);
}

void Name::Visible(bool value) {
  m_bVisible = value;
  if (auto book = m_book.lock()) book->MarkNamesChanged();
}

void Name::Delete() {
  if (m_bDeleted) return;
  m_bDeleted = true;
  if (auto book = m_book.lock()) {
    // The list may hold the last reference to this object, so after the erase only the local
    // `book` is used.
    std::erase_if(book->NameList(), [this](const std::shared_ptr<excel::Name>& n) { return n.get() == this; });
    book->MarkNamesChanged();
  }
}

const com::MemberTable& Name::Members() const {
  using T = excel::Name;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Name", &T::QualifiedName)
        .Get("RefersTo", &T::RefersTo)
        .Let("RefersTo", [](T& n, com::Args args) { n.RefersTo(com::ValueArg(args).ToString()); })
        .Get("RefersToRange", &T::RefersToRange)
        .Property("Visible", &T::Visible, &T::Visible)
        .Method("Delete", &T::Delete)
        .Get("Parent", [](T& n, com::Args) -> com::Variant {
          if (n.IsSheetScoped()) return com::Variant(n.Scope());
          return com::Variant(n.m_book.lock());
        });
    return t;
  }();
  return table;
}

}  // namespace excel
