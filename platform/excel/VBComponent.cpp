/*
 * Holds a module's name, type and source lines. A rename is checked for form, then for a clash
 * within the owning collection, and only then stored and reported through Changed(), which the
 * collection passes to the workbook. The owner is held weakly: once it is gone, a rename still
 * works but skips the clash check and the report.
 */
#include "platform/excel/VBComponent.h"

#include <cctype>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/VBComponents.h"

namespace excel {
namespace {
constexpr int32_t kNameConflict = 32813;
}  // namespace

VBComponent::VBComponent(std::weak_ptr<excel::VBComponents> owner, std::string name, int32_t type,
                         std::vector<std::string> lines)
    : m_owner(std::move(owner)), m_sName(std::move(name)), m_lType(type), m_aLines(std::move(lines)) {}

void VBComponent::Name(std::string_view name) {
  // The empty test comes first so that name[0] is read only when there is a character. "Tax_1"
  // passes; "1Tax" and "Tax-1" fail.
  bool ok = !name.empty() && name.size() <= 31 && std::isalpha(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) {
    throw com::Error(com::vbErr::InvalidCall, "VBComponent",
                     "Invalid procedure call or argument: \"" + std::string(name) + "\" is not a module name");
  }
  auto owner = m_owner.lock();
  if (owner) {
    auto other = owner->Find(name);
    // Find ignores case, so renaming "module1" to "Module1" finds this very component, which is no
    // conflict.
    if (other && other.get() != this) {
      throw com::Error(kNameConflict, "VBComponent",
                       "Name conflicts with existing module, project, or object library: " + std::string(name));
    }
  }
  m_sName = std::string(name);
  Changed();
}

std::shared_ptr<CodeModule> VBComponent::CodeModule() {
  // Made on first use because shared_from_this() cannot work in the constructor, before a
  // shared_ptr owns the component. Later calls return the same module.
  if (!m_module)
    m_module = std::make_shared<excel::CodeModule>(std::static_pointer_cast<VBComponent>(shared_from_this()));
  return m_module;
}

void VBComponent::Changed() const {
  if (auto owner = m_owner.lock()) owner->Changed();
}

const com::MemberTable& VBComponent::Members() const {
  using T = VBComponent;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Name", &T::Name)
        .Let("Name", [](T& c, com::Args args) { c.Name(com::ValueArg(args).ToString()); })
        .Get("Type", &T::Type)
        .Get("CodeModule", [](T& c, com::Args) { return com::Variant(c.CodeModule()); });
    return t;
  }();
  return table;
}

}  // namespace excel
