/*
 * Manages a workbook's custom document properties as an ordered list with names unique regardless
 * of case. Add checks the name, the duplicate and the link source, converts the value, and only
 * then stores the property and marks the workbook as changed. The workbook is held weakly, so the
 * collection does not keep it alive. Scripts reach the same methods through the member table.
 */
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/CollectionItem.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Workbook.h"

namespace excel {
namespace {
// The automation error a document property collection raises for a name that exists.
constexpr int32_t kUnspecifiedError = static_cast<int32_t>(0x80004005U);
}  // namespace

// A linear search that returns null when nothing matches; Item turns that into an error and Add
// uses it to detect duplicates.
std::shared_ptr<DocumentProperty> DocumentProperties::Find(std::string_view name) const {
  for (const auto& p : m_aItems) {
    if (base::EqualsNoCase(p->Name(), name)) return p;
  }
  return nullptr;
}

std::shared_ptr<DocumentProperty> DocumentProperties::Item(std::string_view name) const {
  if (auto p = Find(name)) return p;
  throw com::Error(com::vbErr::InvalidCall, "DocumentProperties",
                   "Invalid procedure call or argument: there is no document property \"" + std::string(name) + "\"");
}

// Positions run from 1 to Count, so index 1 reads element 0, and 0 is refused before the
// subtraction.
std::shared_ptr<DocumentProperty> DocumentProperties::Item(int32_t index) const {
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::InvalidCall, "DocumentProperties",
                     "Invalid procedure call or argument: there is no document property " + std::to_string(index));
  }
  return m_aItems[static_cast<size_t>(index - 1)];
}

std::shared_ptr<DocumentProperty> DocumentProperties::Add(std::string_view name, bool linkToContent, int32_t type,
                                                          const com::Variant& value, std::string_view linkSource) {
  if (name.empty()) {
    throw com::Error(com::vbErr::InvalidCall, "DocumentProperties",
                     "Invalid procedure call or argument: a property needs a name");
  }
  if (Find(name)) {
    throw com::Error(kUnspecifiedError, "DocumentProperties",
                     "Automation error: the document property \"" + std::string(name) + "\" exists already");
  }
  if (linkToContent && linkSource.empty()) {
    throw com::Error(
        com::vbErr::InvalidCall, "DocumentProperties",
        "Invalid procedure call or argument: the linked property \"" + std::string(name) + "\" needs a link source");
  }
  // Convert runs before the list is touched, so a value that does not fit the type throws and
  // leaves the collection as it was. A link source given without linkToContent is dropped and
  // stored as an empty string.
  auto property =
      std::make_shared<DocumentProperty>(m_book, std::string(name), type, DocumentProperty::Convert(value, type, name),
                                         linkToContent ? std::string(linkSource) : std::string());
  m_aItems.push_back(property);
  // If the workbook is already gone, the property is still added and there is nothing to mark.
  if (auto book = m_book.lock()) book->MarkChanged();
  return property;
}

void DocumentProperties::Remove(const DocumentProperty& property) {
  // Removes by identity; a different object with the same name does not match.
  std::erase_if(m_aItems, [&](const std::shared_ptr<DocumentProperty>& p) { return p.get() == &property; });
}

const com::MemberTable& DocumentProperties::Members() const {
  using T = DocumentProperties;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // Name and LinkToContent go through Arg, the rest through OptArg with defaults: a string type,
    // an empty value and no link source.
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& d, com::Args args) {
      return com::Variant(d.Add(com::Arg(args, 0, "Name").ToString(), com::Arg(args, 1, "LinkToContent").ToBool(),
                                com::OptArg(args, 2, msoPropertyTypeString).ToLong(),
                                com::OptArg(args, 3, com::Variant()), com::OptArg(args, 4, "").ToString()));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
