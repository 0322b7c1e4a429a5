/*
 * Converts, stores and deletes the value of a single property and offers its members to callers
 * that go by name. A new value passes through Convert, which brings it to the property's fixed
 * type before it is stored. Storing and deleting then mark the workbook as changed, provided it
 * still exists. The workbook is held weakly, so a property can outlive it and still be read or
 * set.
 */
#include "platform/excel/DocumentProperty.h"

#include "platform/com/Error.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/Workbook.h"

namespace excel {

// Any com::Error from the conversion becomes a type mismatch that names the property. The throw
// for an unknown type stands after the try block, so it keeps its own error number.
com::Variant DocumentProperty::Convert(const com::Variant& value, int32_t type, std::string_view name) {
  try {
    switch (type) {
      case msoPropertyTypeNumber: return com::Variant(value.ToLong());
      case msoPropertyTypeBoolean: return com::Variant(value.ToBool());
      case msoPropertyTypeDate: return com::Variant(value.ToDate());
      case msoPropertyTypeString: return com::Variant(value.ToString());
      case msoPropertyTypeFloat: return com::Variant(value.ToDouble());
      default: break;
    }
  } catch (const com::Error& e) {
    throw com::Error(com::vbErr::TypeMismatch, "DocumentProperty",
                     "Type mismatch: the property \"" + std::string(name) + "\" cannot take " + e.Description());
  }
  throw com::Error(com::vbErr::InvalidCall, "DocumentProperty",
                   "Invalid procedure call or argument: property type " + std::to_string(type) + " of \"" +
                       std::string(name) + "\" is not one of 1 to 5");
}

void DocumentProperty::Value(const com::Variant& value) {
  // The assignment happens after Convert returns, so a rejected value leaves the old one in place
  // and the workbook unmarked.
  m_value = Convert(value, m_lType, m_sName);
  if (auto book = m_book.lock()) book->MarkChanged();
}

void DocumentProperty::Delete() {
  if (m_bDeleted) return;
  // The flag is set before the collection is called, so a repeated Delete returns at once.
  m_bDeleted = true;
  if (auto book = m_book.lock()) {
    book->CustomDocumentProperties()->Remove(*this);
    book->MarkChanged();
  }
}

const com::MemberTable& DocumentProperty::Members() const {
  using T = DocumentProperty;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Name", &T::Name)
        .Property("Value", &T::Value, &T::Value)
        .Get("Type", &T::Type)
        .Get("LinkToContent", &T::LinkToContent)
        .Get("LinkSource", &T::LinkSource)
        .Method("Delete", &T::Delete);
    return t;
  }();
  return table;
}

}  // namespace excel
