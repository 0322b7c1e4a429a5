/*
 * Looks up, lists and adds the defined names of a workbook, or of one sheet when m_bSheet is set.
 * Both kinds work on the workbook's single name list and filter it by scope, skipping names
 * flagged as deleted. Names are compared without regard to case, and a sheet prefix such as
 * "Sheet1!" is resolved through the reference parser. Add checks the name, reuses an entry of the
 * same scope if there is one, and sets its target before listing a new entry.
 */
#include "platform/excel/Names.h"
#include "platform/excel/CollectionItem.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/Name.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Reference.h"

namespace excel {
namespace {

// Bytes from 0x80 up are accepted so that letters outside ASCII pass, whose UTF-8 form consists of
// such bytes. The parameter is unsigned because std::isalpha is undefined for negative values.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '\\' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '.'; }

// A name must not read as a cell in either notation.
bool ReadsAsReference(std::string_view name) {
  if (xlsx::Area::Parse(name)) return true;
  const std::string lower = base::LowerCase(name);
  if (lower == "r" || lower == "c") return true;
  size_t i = 0;
  if (i < lower.size() && lower[i] == 'r') {
    ++i;
    while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) ++i;
  }
  if (i < lower.size() && lower[i] == 'c') {
    ++i;
    while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) ++i;
  }
  return i == lower.size() && i > 0;
}

void CheckName(std::string_view name) {
  // The length test comes before name[0] is read, so an empty name is refused without touching a
  // character.
  bool ok = !name.empty() && name.size() <= 255 && IsNameStart(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && IsNameChar(static_cast<unsigned char>(c));
  if (!ok || ReadsAsReference(name)) {
    ObjectFailure("Names", "\"" + std::string(name) +
                               "\" is not allowed as a name: it must begin with a letter, \"_\" or \"\\\", hold only "
                               "letters, digits, \"_\", \".\" and \"\\\", and not read as a cell address");
  }
}

}  // namespace

// The names hold their workbook weakly. Going through here turns a closed workbook into error
// ObjectNotSet and keeps an open one alive while the caller holds the result.
std::shared_ptr<Workbook> Names::Book() const {
  auto book = m_book.lock();
  if (!book) throw com::Error(com::vbErr::ObjectNotSet, "Names", "The workbook of these names is closed");
  return book;
}

// Returns a copy of the matching entries, so a caller can delete names while walking the result.
std::vector<std::shared_ptr<Name>> Names::All() const {
  std::vector<std::shared_ptr<excel::Name>> out;
  auto sheet = m_sheet.lock();
  for (const auto& n : Book()->NameList()) {
    if (n->Deleted()) continue;
    if (m_bSheet && !(n->IsSheetScoped() && n->Scope() == sheet)) continue;
    out.push_back(n);
  }
  return out;
}

int32_t Names::Count() const { return static_cast<int32_t>(All().size()); }

// A sheet's collection searches that sheet alone and takes the text as a bare name. A workbook's
// collection first handles a "Sheet!" prefix, then tries workbook names, and last the active
// sheet's.
std::shared_ptr<Name> Names::Find(std::string_view name) const {
  auto book = Book();
  if (m_bSheet) {
    auto sheet = m_sheet.lock();
    for (const auto& n : book->NameList()) {
      if (!n->Deleted() && n->IsSheetScoped() && n->Scope() == sheet && base::EqualsNoCase(n->ShortName(), name))
        return n;
    }
    return nullptr;
  }
  const size_t bang = name.rfind('!');
  if (bang != std::string_view::npos) {
    // "A1" is added so that the reference parser can read the sheet part, quotes included: "'My
    // Sheet'!rate" is parsed as "'My Sheet'!A1".
    auto ref = xlsx::Reference::Parse(std::string(name.substr(0, bang + 1)) + "A1");
    auto sheet = ref ? book->SheetByName(ref->sheet) : nullptr;
    if (!sheet) return nullptr;
    const std::string_view local = name.substr(bang + 1);
    for (const auto& n : book->NameList()) {
      if (!n->Deleted() && n->IsSheetScoped() && n->Scope() == sheet && base::EqualsNoCase(n->ShortName(), local))
        return n;
    }
    return nullptr;
  }
  for (const auto& n : book->NameList()) {
    if (!n->Deleted() && !n->IsSheetScoped() && base::EqualsNoCase(n->ShortName(), name)) return n;
  }
  // Workbook names were tried first, so a name of the active sheet is found here only if no
  // workbook name has the same text.
  if (auto active = book->ActiveSheet()) {
    for (const auto& n : book->NameList()) {
      if (!n->Deleted() && n->IsSheetScoped() && n->Scope() == active && base::EqualsNoCase(n->ShortName(), name))
        return n;
    }
  }
  return nullptr;
}

std::shared_ptr<Name> Names::Item(std::string_view name) const {
  if (auto n = Find(name)) return n;
  ObjectFailure("Names", "There is no name \"" + std::string(name) + "\"" +
                             (m_bSheet ? " on the sheet " + m_sheet.lock()->Name() : std::string(" in the workbook")));
}

std::shared_ptr<Name> Names::Item(int32_t index) const {
  // Positions count the filtered list, so deleting a name moves the later ones down by one.
  const auto all = All();
  if (index < 1 || index > static_cast<int32_t>(all.size())) {
    ObjectFailure("Names",
                  "There is no name " + std::to_string(index) + " (there are " + std::to_string(all.size()) + ")");
  }
  return all[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Name> Names::Add(std::string_view name, std::string_view refersTo, bool visible) {
  auto book = Book();
  std::shared_ptr<Worksheet> scope = m_bSheet ? m_sheet.lock() : nullptr;
  std::string_view local = name;
  // A prefix overrides the collection's own scope, even on a sheet's collection.
  if (const size_t bang = name.rfind('!'); bang != std::string_view::npos) {
    auto ref = xlsx::Reference::Parse(std::string(name.substr(0, bang + 1)) + "A1");
    scope = ref ? book->SheetByName(ref->sheet) : nullptr;
    if (!scope) ObjectFailure("Names", "\"" + std::string(name) + "\" names a sheet the workbook does not have");
    local = name.substr(bang + 1);
  }
  CheckName(local);
  std::shared_ptr<excel::Name> target;
  // Only an entry of the same scope is reused, so "rate" can exist once for the workbook and once
  // for each sheet. A reused entry keeps its spelling but takes the new target and visibility.
  for (const auto& n : book->NameList()) {
    if (n->Deleted() || !base::EqualsNoCase(n->ShortName(), local)) continue;
    if ((scope && n->IsSheetScoped() && n->Scope() == scope) || (!scope && !n->IsSheetScoped())) target = n;
  }
  const bool added = !target;
  if (added) {
    target = std::make_shared<excel::Name>(book, std::string(local), scope, "");
    target->SetSheetScoped(scope != nullptr);
  }
  target->RefersTo(refersTo);  // fails before the name is listed when the reference is bad
  target->Visible(visible);
  if (added) book->NameList().push_back(target);
  book->MarkNamesChanged();
  return target;
}

// Writes the range as text with its sheet name, so the target does not depend on which sheet is
// active.
std::shared_ptr<Name> Names::Add(std::string_view name, const Range& refersTo, bool visible) {
  return Add(name, "=" + xlsx::QuoteSheetName(refersTo.Worksheet()->Name()) + "!" + refersTo.Area().ToString(),
             visible);
}

const com::MemberTable& Names::Members() const {
  using T = Names;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& n, com::Args args) {
      const std::string name = com::Arg(args, 0, "Name").ToString();
      const com::Variant& refersTo = com::Arg(args, 1, "RefersTo");
      const bool visible = com::OptArg(args, 2, true).ToBool();
      // A Range object is recognised before the conversion to text, so the name refers to its
      // cells and not to what they hold.
      if (auto range = refersTo.IsObject() ? refersTo.As<Range>() : nullptr) {
        return com::Variant(n.Add(name, *range, visible));
      }
      return com::Variant(n.Add(name, refersTo.ToString(), visible));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
