/*
 * Ties a workbook to the collection of its code components, sharing ownership of the collection
 * but not of the workbook.
 */
#pragma once
// The code project of a workbook and its components.

#include <memory>

#include "platform/com/Dispatch.h"

namespace excel {

class VBComponents;
class Workbook;

class VBProject : public com::Dispatch {
 public:
  explicit VBProject(std::weak_ptr<Workbook> book);
  std::string_view TypeName() const override { return "VBProject"; }

  std::shared_ptr<excel::VBComponents> VBComponents() const { return m_components; }
  // Null once the workbook is gone; unlike Sheets::Book(), this does not throw.
  std::shared_ptr<Workbook> Parent() const { return m_book.lock(); }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  std::shared_ptr<excel::VBComponents> m_components;
};

}  // namespace excel
