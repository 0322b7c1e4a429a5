/*
 * Holds a statement parameter's value in its declared type and gives it a new version with each
 * change, so that a provider can skip binding what it has already bound. The inline setters in the
 * header settle the unchanged and same-type cases; the rest arrives here, is converted and
 * checked, and only then stored. Changed runs after the store, so a failed set leaves both value
 * and version as they were.
 */
#include "platform/ado/Parameter.h"

#include <atomic>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Provider.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado {

namespace {
// Counted across every parameter of the process, so that a version names one value of one
// parameter even after that parameter is gone.
std::atomic<uint64_t> g_lastVersion{0};
}  // namespace

// fetch_add gives the number before the addition, so the first version is 1 and 0 stays free for
// BoundValues. Relaxed order is enough because only uniqueness counts.
void Parameter::Changed() { m_lVersion = g_lastVersion.fetch_add(1, std::memory_order_relaxed) + 1; }

Parameter::Parameter(std::string name, int32_t type, int32_t size)
    : m_sName(std::move(name)), m_lType(type), m_lSize(size) {
  Changed();
  if (type != adVarChar && type != adDouble && type != adDate && type != adInteger) {
    throw com::Error(adErr::InvalidArgument, "Parameter",
                     "Parameter '" + m_sName + "': data type " + std::to_string(type) + " is not supported");
  }
}

void Parameter::CheckCharacters(std::string_view text) const {
  const size_t count = base::CharCount(text);
  // CheckLength comes here only for a positive size, so the cast is sound. A text of 6 bytes but 3
  // characters still fits size 3.
  if (count > static_cast<size_t>(m_lSize)) {
    throw com::Error(adErr::DataOverflow, "Parameter",
                     "Parameter '" + m_sName + "' takes at most " + std::to_string(m_lSize) +
                         " characters; the value " + base::Quoted(text) + " has " + std::to_string(count));
  }
}

void Parameter::SetText(const std::string& text) {
  if (m_lType == adVarChar && m_vValue.IsString()) {
    // Checked before the buffer is overwritten, since AssignText replaces the old text in place.
    CheckLength(text);
    m_vValue.AssignText(text);
    Changed();
    return;
  }
  Value(com::Variant(text));
}

void Parameter::Value(com::Variant value) {
  if (value.IsEmpty() || value.IsNull()) {
    m_vValue = std::move(value);
    Changed();
    return;
  }
  try {
    switch (m_lType) {
      case adVarChar: {
        // A text is taken as it is; anything else as its text form.
        if (!value.IsString()) value = com::Variant(value.ToString());
        CheckLength(*value.IfString());
        m_vValue = std::move(value);
        break;
      }
      case adDouble:
        if (!value.IfDouble()) value = com::Variant(value.ToDouble());
        m_vValue = std::move(value);
        break;
      case adInteger: m_vValue = value.ToLong(); break;
      case adDate: m_vValue = value.ToDate(); break;
    }
    Changed();
  } catch (const com::Error& e) {
    // CheckCharacters has already named the parameter and its limit; other failures come from the
    // conversions, which do not know the parameter.
    if (e.Number() == adErr::DataOverflow) throw;
    throw com::Error(
        adErr::TypeMismatch, "Parameter",
        "Parameter '" + m_sName + "' cannot take the value \"" + value.ToString() + "\": " + e.Description());
  }
}

const com::MemberTable& Parameter::Members() const {
  static const auto table =
      com::DispatchTable<Parameter>()
          .Get("Name", &Parameter::Name)
          .Get("Type", &Parameter::Type)
          .Get("Size", &Parameter::Size)
          .Property("Value", static_cast<const com::Variant& (Parameter::*)() const>(&Parameter::Value),
                    static_cast<void (Parameter::*)(com::Variant)>(&Parameter::Value));
  return table;
}

}  // namespace ado
