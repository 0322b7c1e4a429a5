#pragma once
// The worksheets of a workbook.

#include <memory>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace excel {

class Workbook;
class Worksheet;

class Sheets : public com::Dispatch {
 public:
  explicit Sheets(std::weak_ptr<Workbook> book) : m_book(std::move(book)) {}
  std::string_view TypeName() const override { return "Sheets"; }

  int32_t Count() const;
  // By position from 1 or by name (any case); "Subscript out of range" (9) when there is none.
  std::shared_ptr<Worksheet> Item(int32_t index) const;
  std::shared_ptr<Worksheet> Item(std::string_view name) const;
  // Appends a new worksheet ("Sheet2", ... or the name given) and activates it. A name that
  // is taken or not allowed for a sheet fails with error 1004.
  std::shared_ptr<Worksheet> Add(std::string_view name = {});

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::shared_ptr<Workbook> Book() const;
  std::weak_ptr<Workbook> m_book;
};

}  // namespace excel
