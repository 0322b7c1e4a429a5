#pragma once
// The open workbooks of the application.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class Application;
class Workbook;

class Workbooks : public com::Dispatch {
 public:
  explicit Workbooks(std::weak_ptr<excel::Application> app) : m_app(std::move(app)) {}
  std::string_view TypeName() const override { return "Workbooks"; }

  // Opens a workbook file, activates it and raises WorkbookOpen. Opening a file that is open
  // already activates that workbook. Fails as the file layer does, naming the file and part.
  std::shared_ptr<Workbook> Open(const std::filesystem::path& file);
  // A new workbook ("Book1", "Book2", ...) with one sheet, activated.
  std::shared_ptr<Workbook> Add();
  int32_t Count() const { return static_cast<int32_t>(m_aBooks.size()); }
  // By position from 1 or by name (any case); "Subscript out of range" (9) when there is none.
  std::shared_ptr<Workbook> Item(int32_t index) const;
  std::shared_ptr<Workbook> Item(std::string_view name) const;
  const std::vector<std::shared_ptr<Workbook>>& All() const { return m_aBooks; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  friend class Workbook;
  std::shared_ptr<Workbook> Adopt(std::shared_ptr<Workbook> book);
  void Remove(const Workbook& book);

  std::weak_ptr<excel::Application> m_app;
  std::vector<std::shared_ptr<Workbook>> m_aBooks;
  int m_nNewBooks = 0;
};

}  // namespace excel
