#pragma once
// The custom document properties of a workbook.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class DocumentProperty;
class Workbook;

class DocumentProperties : public com::Dispatch {
 public:
  explicit DocumentProperties(std::weak_ptr<Workbook> book) : m_book(std::move(book)) {}
  std::string_view TypeName() const override { return "DocumentProperties"; }

  int32_t Count() const { return static_cast<int32_t>(m_aItems.size()); }
  // By name (any case) or position from 1; "Invalid procedure call or argument" (5) naming
  // the property when there is none.
  std::shared_ptr<DocumentProperty> Item(std::string_view name) const;
  std::shared_ptr<DocumentProperty> Item(int32_t index) const;
  std::shared_ptr<DocumentProperty> Find(std::string_view name) const;
  // Adds a property (types 1 to 5). A name that exists fails with the automation error
  // 0x80004005 naming it; a linked property needs a link source; a value that does not fit the
  // type fails with "Type mismatch" (13).
  std::shared_ptr<DocumentProperty> Add(std::string_view name, bool linkToContent, int32_t type,
                                        const com::Variant& value, std::string_view linkSource = {});
  const std::vector<std::shared_ptr<DocumentProperty>>& All() const { return m_aItems; }

  // For the workbook.
  void Load(std::shared_ptr<DocumentProperty> property) { m_aItems.push_back(std::move(property)); }
  void Remove(const DocumentProperty& property);

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  std::vector<std::shared_ptr<DocumentProperty>> m_aItems;
};

}  // namespace excel
