/*
 * Counts, finds and appends the worksheets of a workbook, for C++ callers and for callers by
 * member name. No list is kept here: each operation goes through Book(), which turns the weak
 * reference into a strong one or throws, and then works on the workbook's own list. Members() maps
 * the member names to these same methods.
 */
#include "platform/excel/Sheets.h"
#include "platform/excel/CollectionItem.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace excel {

// This object can outlive its workbook; the lock then gives null, and the throw keeps callers from
// dereferencing it.
std::shared_ptr<Workbook> Sheets::Book() const {
  auto book = m_book.lock();
  if (!book) throw com::Error(com::vbErr::ObjectNotSet, "Sheets", "The workbook of these sheets is closed");
  return book;
}

int32_t Sheets::Count() const { return static_cast<int32_t>(Book()->SheetList().size()); }

std::shared_ptr<Worksheet> Sheets::Item(int32_t index) const {
  const auto& sheets = Book()->SheetList();
  if (index < 1 || index > static_cast<int32_t>(sheets.size())) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "Sheets",
                     "Subscript out of range: there is no sheet " + std::to_string(index));
  }
  return sheets[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Worksheet> Sheets::Item(std::string_view name) const {
  if (auto sheet = Book()->SheetByName(name)) return sheet;
  throw com::Error(com::vbErr::SubscriptOutOfRange, "Sheets",
                   "Subscript out of range: no sheet is named \"" + std::string(name) + "\"");
}

std::shared_ptr<Worksheet> Sheets::Add(std::string_view name) {
  auto book = Book();
  std::string chosen(name);
  if (chosen.empty()) {
    // The search starts at the sheet count plus one and does not fill gaps: with "Sheet1" and
    // "Sheet3" it tries 3, finds it taken and settles on "Sheet4".
    int n = static_cast<int>(book->SheetList().size()) + 1;
    while (book->SheetByName("Sheet" + std::to_string(n))) ++n;
    chosen = "Sheet" + std::to_string(n);
  }
  // Checked before AddSheet so that a refused name leaves the workbook without a new sheet.
  Worksheet::CheckName(*book, chosen, nullptr);
  auto sheet = book->AddSheet(chosen);
  sheet->Activate();
  return sheet;
}

const com::MemberTable& Sheets::Members() const {
  using T = Sheets;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // The name is read at index 4, after the four arguments listed below, which are ignored; left
    // out, it becomes "" and Add picks a free name.
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& s, com::Args args) {
      // Add(Before, After, Count, Type): only appending is offered.
      return com::Variant(s.Add(com::OptArg(args, 4, "").ToString()));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
