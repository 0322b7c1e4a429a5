/*
 * Offers a workbook's code project by member name; an index given with VBComponents goes on to the
 * collection's Item.
 */
#include "platform/excel/VBProject.h"

#include "platform/excel/VBComponents.h"
#include "platform/excel/Workbook.h"

namespace excel {

// Both members need the reference, so it is copied first and moved second, which relies on m_book
// being declared before m_components.
VBProject::VBProject(std::weak_ptr<Workbook> book)
    : m_book(book), m_components(std::make_shared<excel::VBComponents>(std::move(book))) {}

const com::MemberTable& VBProject::Members() const {
  using T = VBProject;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("VBComponents", [](T& p, com::Args args) {
       if (args.empty()) return com::Variant(p.VBComponents());
       return p.VBComponents()->Get("Item", {args[0]});
     }).Get("Parent", &T::Parent);
    return t;
  }();
  return table;
}

}  // namespace excel
