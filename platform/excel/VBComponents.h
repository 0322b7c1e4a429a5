#pragma once
// The components of a code project: standard modules and the workbook's own module
// "ThisWorkbook".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class VBComponent;
class Workbook;

// Component types, numbered as the platform numbers them.
enum vbext_ComponentType : int32_t {
  vbext_ct_StdModule = 1,
  vbext_ct_Document = 100,
};

class VBComponents : public com::Dispatch {
 public:
  explicit VBComponents(std::weak_ptr<Workbook> book) : m_book(std::move(book)) {}
  std::string_view TypeName() const override { return "VBComponents"; }

  int32_t Count() const { return static_cast<int32_t>(m_aItems.size()); }
  // By name (any case) or position from 1; "Subscript out of range" (9) when there is none.
  std::shared_ptr<VBComponent> Item(std::string_view name) const;
  std::shared_ptr<VBComponent> Item(int32_t index) const;
  std::shared_ptr<VBComponent> Find(std::string_view name) const;
  // Adds a standard module ("Module1", ...); other types fail with error 5.
  std::shared_ptr<VBComponent> Add(int32_t type);
  // Removes a standard module; the workbook's own module cannot be removed (error 5).
  void Remove(const std::shared_ptr<VBComponent>& component);
  const std::vector<std::shared_ptr<VBComponent>>& All() const { return m_aItems; }

  // For the workbook.
  void Load(std::shared_ptr<VBComponent> component) { m_aItems.push_back(std::move(component)); }
  void Changed() const;

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  std::vector<std::shared_ptr<VBComponent>> m_aItems;
};

}  // namespace excel
