#pragma once
// A defined name of a workbook: scoped to the workbook or to one sheet, referring to a cell or
// a rectangle (or to any formula text a file holds).

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace excel {

class Range;
class Workbook;
class Worksheet;

class Name : public com::Dispatch {
 public:
  Name(std::weak_ptr<Workbook> book, std::string name, std::weak_ptr<excel::Worksheet> scope, std::string formula)
      : m_book(std::move(book)), m_sName(std::move(name)), m_scope(std::move(scope)), m_sFormula(std::move(formula)) {}
  std::string_view TypeName() const override { return "Name"; }

  // Its Name as the platform gives it: "Sheet1!product" for a name of a sheet, "product"
  // otherwise. (A member cannot be called Name in C++; by member name it is "Name".)
  std::string QualifiedName() const;
  // The name without its sheet.
  const std::string& ShortName() const { return m_sName; }
  // The sheet it belongs to; empty for a workbook name.
  std::shared_ptr<excel::Worksheet> Scope() const { return m_scope.lock(); }
  bool IsSheetScoped() const { return m_bSheetScoped; }
  // "=Sheet1!$B$2:$B$101".
  std::string RefersTo() const { return "=" + m_sFormula; }
  // A reference text with or without "=", or a formula. Fails with error 1004 for a reference
  // outside the sheet's limits.
  void RefersTo(std::string_view refersTo);
  // The range it refers to; error 1004 naming the name when it refers to no range of this
  // workbook.
  std::shared_ptr<excel::Range> RefersToRange() const;
  bool Visible() const { return m_bVisible; }
  void Visible(bool value);
  void Delete();
  bool Deleted() const { return m_bDeleted; }

  // For the workbook: the formula text as the file stores it.
  const std::string& Formula() const { return m_sFormula; }
  void SetSheetScoped(bool value) { m_bSheetScoped = value; }
  // Attributes of the file's name that we do not model, kept as they were.
  const std::string& OtherAttributes() const { return m_sOtherAttributes; }
  void OtherAttributes(std::string value) { m_sOtherAttributes = std::move(value); }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  std::string m_sName;
  std::weak_ptr<excel::Worksheet> m_scope;
  std::string m_sFormula;
  bool m_bSheetScoped = false;
  bool m_bVisible = true;
  bool m_bDeleted = false;
  std::string m_sOtherAttributes;
};

}  // namespace excel
