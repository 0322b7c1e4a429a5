#pragma once
// One parameter of a Command: a name, a data type (adVarChar, adDouble, adDate, adInteger), a
// text size in characters and a value. The value is checked when it is set: a text longer than
// the size fails (nothing is ever cut) and a value the type cannot take fails, both naming the
// parameter. Empty and Null are bound as SQL NULL.

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ado/AdoConstants.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace ado {

class Parameter : public com::Dispatch {
 public:
  Parameter(std::string name, int32_t type, int32_t size);
  std::string_view TypeName() const override { return "Parameter"; }

  const std::string& Name() const { return m_sName; }
  int32_t Type() const { return m_lType; }
  int32_t Size() const { return m_lSize; }

  const com::Variant& Value() const { return m_vValue; }
  // Changes whenever the value does, and no two parameters ever share one: a provider that
  // bound the value of this version last need not bind it again. The setters of a text, a
  // number or a date given the value held keep the version, and the value where it is (a
  // provider may read it in place); the general setter always makes a new version.
  uint64_t Version() const { return m_lVersion; }
  // Fails with adErr::DataOverflow (3721) for a text of more characters than Size (for
  // adVarChar), with adErr::TypeMismatch (3421) for a value that is not a number or a date for
  // adDouble/adInteger/adDate; the description names the parameter. The old value stays.
  void Value(com::Variant value);
  // A text, taken into the parameter's own buffer when it holds a text already (a command run
  // for many rows sets its parameters again and again).
  void Value(const std::string& text) {
    // Setting the text it holds changes nothing: the common case of a command run for many rows.
    if (m_lType == adVarChar && m_vValue.IfString() && *m_vValue.IfString() == text) return;
    SetText(text);
  }
  void Value(const char* text) { Value(std::string(text)); }
  // A number or a date of the parameter's own type is taken as it is, without the conversions
  // of the general form; only an exact double takes this form (an int or a bool keeps its type).
  void Value(std::same_as<double> auto number) {
    if (m_lType == adDouble) {
      const double* current = m_vValue.IfDouble();
      if (current != nullptr && SameBits(*current, number)) return;
      m_vValue = number;
      Changed();
    } else {
      Value(com::Variant(number));
    }
  }
  void Value(const com::Date& date) {
    if (m_lType == adDate) {
      const com::Date* current = m_vValue.IfDate();
      if (current != nullptr && SameBits(current->Value(), date.Value())) return;
      m_vValue = date;
      Changed();
    } else {
      Value(com::Variant(date));
    }
  }

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::string m_sName;
  int32_t m_lType;
  int32_t m_lSize;
  // A text of no more bytes than the size has no more characters either: only a longer one
  // needs counting.
  void CheckLength(std::string_view text) const {
    if (m_lSize > 0 && text.size() > static_cast<size_t>(m_lSize)) CheckCharacters(text);
  }
  void CheckCharacters(std::string_view text) const;
  void SetText(const std::string& text);
  // Bit for bit, so that 0 and -0 differ, as the database would store them.
  static bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
  void Changed();

  com::Variant m_vValue;
  uint64_t m_lVersion;
};

}  // namespace ado
