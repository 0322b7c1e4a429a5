/*
 * Keeps the ordered list of a project's components. Find is the shared name search: Item turns its
 * null into an error, while Add and a component's rename use it to learn whether a name is taken.
 * Add and Remove end in Changed(), which marks the workbook; Load appends without marking it.
 */
#include "platform/excel/VBComponents.h"
#include "platform/excel/CollectionItem.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/Workbook.h"

namespace excel {

std::shared_ptr<VBComponent> VBComponents::Find(std::string_view name) const {
  // The first match in list order wins; Load does not check for duplicate names.
  for (const auto& c : m_aItems) {
    if (base::EqualsNoCase(c->Name(), name)) return c;
  }
  return nullptr;
}

std::shared_ptr<VBComponent> VBComponents::Item(std::string_view name) const {
  if (auto c = Find(name)) return c;
  throw com::Error(com::vbErr::SubscriptOutOfRange, "VBComponents",
                   "Subscript out of range: the project has no component \"" + std::string(name) + "\"");
}

std::shared_ptr<VBComponent> VBComponents::Item(int32_t index) const {
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "VBComponents",
                     "Subscript out of range: the project has no component " + std::to_string(index));
  }
  return m_aItems[static_cast<size_t>(index - 1)];
}

std::shared_ptr<VBComponent> VBComponents::Add(int32_t type) {
  if (type != vbext_ct_StdModule) {
    throw com::Error(com::vbErr::InvalidCall, "VBComponents",
                     "Invalid procedure call or argument: only standard modules (type 1) can be added, not type " +
                         std::to_string(type));
  }
  // Takes the lowest free number, so gaps are filled: with "Module1" and "Module3" present the new
  // module is "Module2".
  int n = 1;
  while (Find("Module" + std::to_string(n))) ++n;
  // The component keeps only a weak reference to this collection, so the two do not keep each
  // other alive. shared_from_this() requires that a shared_ptr already owns the collection.
  auto component = std::make_shared<VBComponent>(std::static_pointer_cast<VBComponents>(shared_from_this()),
                                                 "Module" + std::to_string(n), type, std::vector<std::string>{});
  m_aItems.push_back(component);
  Changed();
  return component;
}

void VBComponents::Remove(const std::shared_ptr<VBComponent>& component) {
  if (!component) throw com::Error(com::vbErr::ObjectNotSet, "VBComponents", "Remove: no component given");
  // The type is tested before membership, so a document module gets this error even if it belongs
  // to another project.
  if (component->Type() != vbext_ct_StdModule) {
    throw com::Error(com::vbErr::InvalidCall, "VBComponents",
                     "Invalid procedure call or argument: the module " + component->Name() + " cannot be removed");
  }
  const size_t before = m_aItems.size();
  // Compares pointers, not names, so a module of the same name from another project is not
  // removed. The unchanged size reveals that case, and the throw comes before the workbook is
  // marked.
  std::erase(m_aItems, component);
  if (m_aItems.size() == before) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "VBComponents",
                     "Subscript out of range: " + component->Name() + " is not a component of this project");
  }
  Changed();
}

// Does nothing once the workbook is gone.
void VBComponents::Changed() const {
  if (auto book = m_book.lock()) book->MarkChanged();
}

const com::MemberTable& VBComponents::Members() const {
  using T = VBComponents;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Count", &T::Count)
        .Get("Item", &ItemByIndexOrName<T>)
        .Method("Add",
                [](T& c, com::Args args) { return com::Variant(c.Add(com::Arg(args, 0, "ComponentType").ToLong())); })
        .Method("Remove", [](T& c, com::Args args) {
          c.Remove(com::Arg(args, 0, "Component").As<VBComponent>());
          return com::Variant();
        });
    return t;
  }();
  return table;
}

}  // namespace excel
