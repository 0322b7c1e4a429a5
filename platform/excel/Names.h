#pragma once
// The defined names of a workbook (every name, of both scopes) or of one sheet (its own).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class Name;
class Range;
class Workbook;
class Worksheet;

class Names : public com::Dispatch {
 public:
  Names(std::weak_ptr<Workbook> book, std::weak_ptr<Worksheet> sheet, bool sheetScope)
      : m_book(std::move(book)), m_sheet(std::move(sheet)), m_bSheet(sheetScope) {}
  std::string_view TypeName() const override { return "Names"; }

  int32_t Count() const;
  std::vector<std::shared_ptr<excel::Name>> All() const;
  // By position from 1, or by name (any case). On a workbook: "Sheet1!x" is the name of that
  // sheet, a plain name the workbook's, else the active sheet's. On a sheet: its own names.
  // Fails with error 1004 naming the name when there is none.
  std::shared_ptr<excel::Name> Item(std::string_view name) const;
  std::shared_ptr<excel::Name> Item(int32_t index) const;
  // The same without failing: nullptr.
  std::shared_ptr<excel::Name> Find(std::string_view name) const;
  // Adds a name, or gives an existing name of the same scope the new reference. On a workbook,
  // "Sheet1!x" adds a name of that sheet. A name that is not allowed (empty, a cell address, a
  // character other than letters, digits, "_", "." and "\", a digit first) fails with 1004.
  std::shared_ptr<excel::Name> Add(std::string_view name, std::string_view refersTo, bool visible = true);
  std::shared_ptr<excel::Name> Add(std::string_view name, const Range& refersTo, bool visible = true);

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<Workbook> Book() const;
  std::weak_ptr<Workbook> m_book;
  std::weak_ptr<Worksheet> m_sheet;
  bool m_bSheet;
};

}  // namespace excel
