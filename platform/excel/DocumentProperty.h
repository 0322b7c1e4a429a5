#pragma once
// One custom document property: a name, a type and a value, saved in the workbook file.

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace excel {

class Workbook;

// The property types, numbered as the platform numbers them.
enum MsoDocProperties : int32_t {
  msoPropertyTypeNumber = 1,
  msoPropertyTypeBoolean = 2,
  msoPropertyTypeDate = 3,
  msoPropertyTypeString = 4,
  msoPropertyTypeFloat = 5,
};

class DocumentProperty : public com::Dispatch {
 public:
  DocumentProperty(std::weak_ptr<Workbook> book, std::string name, int32_t type, com::Variant value,
                   std::string linkSource = {})
      : m_book(std::move(book)),
        m_sName(std::move(name)),
        m_lType(type),
        m_value(std::move(value)),
        m_sLinkSource(std::move(linkSource)) {}
  std::string_view TypeName() const override { return "DocumentProperty"; }

  const std::string& Name() const { return m_sName; }
  int32_t Type() const { return m_lType; }
  const com::Variant& Value() const { return m_value; }
  // Converts to the property's type; "Type mismatch" (13) when it cannot.
  void Value(const com::Variant& value);
  bool LinkToContent() const { return !m_sLinkSource.empty(); }
  const std::string& LinkSource() const { return m_sLinkSource; }
  void Delete();
  bool Deleted() const { return m_bDeleted; }

  // The value converted to a type: what Add and Value do.
  static com::Variant Convert(const com::Variant& value, int32_t type, std::string_view name);

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  std::string m_sName;
  int32_t m_lType;
  com::Variant m_value;
  std::string m_sLinkSource;
  bool m_bDeleted = false;
};

}  // namespace excel
