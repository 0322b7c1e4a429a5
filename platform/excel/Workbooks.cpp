/*
 * Keeps the list of open workbooks, in the order they were opened or added, and is where workbooks
 * are created. Open and Add both build a Workbook, attach a document to it and hand it to Adopt,
 * which lists and activates it. Workbook::Close comes back through Remove to leave the list.
 */
#include "platform/excel/Workbooks.h"
#include "platform/excel/CollectionItem.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/xlsx/Document.h"

namespace excel {

std::shared_ptr<Workbook> Workbooks::Open(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(file, ec);
  for (const auto& book : m_aBooks) {
    // Compares the files themselves, not the spelling of the paths, so two routes to one file find
    // the same workbook. With an error code the call returns false instead of throwing, as for a
    // new workbook whose name matches no file.
    if (!book->FullName().empty() && std::filesystem::equivalent(book->FullName(), full, ec)) {
      book->Activate();
      return book;
    }
  }
  // Opened before anything is listed, so a file that fails to load leaves the collection
  // unchanged.
  auto document = xlsx::Document::Open(full);
  // The constructor is private and open to this class as a friend; make_shared could not reach it.
  std::shared_ptr<Workbook> book(new Workbook());
  book->Attach(std::move(document), m_app, full, "");
  // Lists and activates the workbook first, so WorkbookActivate is raised before WorkbookOpen.
  Adopt(book);
  if (auto app = m_app.lock()) {
    com::ObjectRef wb = book;
    app->RaiseEvent("WorkbookOpen", app->WorkbookOpen, wb);
  }
  return book;
}

std::shared_ptr<Workbook> Workbooks::Add() {
  std::shared_ptr<Workbook> book(new Workbook());
  // The counter only goes up, so a name is not reused: after Book1 is closed, the next new
  // workbook is Book2. The empty path marks it as having no file.
  book->Attach(xlsx::Document::Create(), m_app, {}, "Book" + std::to_string(++m_nNewBooks));
  book->Saved(true);
  return Adopt(book);
}

std::shared_ptr<Workbook> Workbooks::Adopt(std::shared_ptr<Workbook> book) {
  // Listed before it is activated, so that a WorkbookActivate handler already finds it in the
  // collection.
  m_aBooks.push_back(book);
  book->Activate();
  return book;
}

// Matches by identity, not by name, and does nothing for a workbook that is not listed.
void Workbooks::Remove(const Workbook& book) {
  std::erase_if(m_aBooks, [&](const std::shared_ptr<Workbook>& b) { return b.get() == &book; });
}

std::shared_ptr<Workbook> Workbooks::Item(int32_t index) const {
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "Workbooks",
                     "Subscript out of range: there is no workbook " + std::to_string(index));
  }
  // Positions count from 1: with two workbooks open, 1 gives the first, and 0 or 3 throws above.
  return m_aBooks[static_cast<size_t>(index - 1)];
}

// Compares the name without its folder. When files of the same name from two folders are open, the
// one opened first is returned.
std::shared_ptr<Workbook> Workbooks::Item(std::string_view name) const {
  for (const auto& book : m_aBooks) {
    if (base::EqualsNoCase(book->Name(), name)) return book;
  }
  throw com::Error(com::vbErr::SubscriptOutOfRange, "Workbooks",
                   "Subscript out of range: no workbook is named \"" + std::string(name) + "\"");
}

const com::MemberTable& Workbooks::Members() const {
  using T = Workbooks;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Method("Open",
             [](T& w, com::Args args) { return com::Variant(w.Open(com::Arg(args, 0, "Filename").ToString())); })
        .Method("Add", &T::Add)
        .Get("Count", &T::Count)
        .Get("Item", &ItemByIndexOrName<T>);
    return t;
  }();
  return table;
}

}  // namespace excel
