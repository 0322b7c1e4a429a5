#pragma once
// The late-bound value: Empty, Null, Boolean, Long, Double, Date, String, Object, an error value
// (of a cell) and a two-dimensional array, with the conversions of the platform's language
// (CStr, CDbl, CLng, CBool, CDate). Conversions that cannot be made fail with "Type mismatch"
// (13), and any use of Null as a value with "Invalid use of Null" (94).

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/com/Date.h"

namespace com {

class Dispatch;
class SafeArray;
using ObjectRef = std::shared_ptr<Dispatch>;

enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  Long = 3,
  Double = 5,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Array = 0x2000,
};

// A cell error value such as #N/A (2042), as the spreadsheet hands it out.
struct ErrorValue {
  int32_t code = 0;
  auto operator<=>(const ErrorValue&) const = default;
};

class Variant {
 public:
  Variant() = default;
  Variant(bool value) : m_storage(value) {}
  Variant(int32_t value) : m_storage(value) {}
  Variant(int16_t value) : m_storage(static_cast<int32_t>(value)) {}
  // A whole number beyond the Long range becomes a Double.
  Variant(int64_t value);
  Variant(double value) : m_storage(value) {}
  Variant(Date value) : m_storage(value) {}
  Variant(std::string value) : m_storage(std::move(value)) {}
  Variant(std::string_view value) : m_storage(std::string(value)) {}
  Variant(const char* value) : m_storage(std::string(value)) {}
  Variant(ErrorValue value) : m_storage(value) {}
  Variant(ObjectRef value) : m_storage(std::move(value)) {}
  template <class T>
  requires std::is_base_of_v<Dispatch, T> Variant(std::shared_ptr<T> value) : m_storage(ObjectRef(std::move(value))) {}
  Variant(SafeArray value);
  Variant(std::shared_ptr<SafeArray> value);

  static Variant Null();
  // An empty object reference (the platform's Nothing).
  static Variant Nothing() { return Variant(ObjectRef()); }

  VarType Type() const;
  // The type's name as the platform's TypeName gives it ("Empty", "String", "Double", ...).
  std::string TypeName() const;
  bool IsEmpty() const { return m_storage.index() == 0; }
  bool IsNull() const { return m_storage.index() == 1; }
  bool IsObject() const { return Type() == VarType::Object; }
  bool IsArray() const { return Type() == VarType::Array; }
  bool IsString() const { return Type() == VarType::String; }
  bool IsError() const { return Type() == VarType::Error; }
  // True for Boolean, Long, Double and Date values, and for text that reads as a number.
  bool IsNumeric() const;

  // CStr: numbers as plain decimal text (up to 15 significant digits), Booleans as
  // "True"/"False", dates in their default text form, Empty as "".
  std::string ToString() const;
  // CDbl: Booleans give -1 and 0; text must read as a number.
  double ToDouble() const;
  // CLng: rounds halves to the even number; fails with "Overflow" (6) outside the Long range.
  int32_t ToLong() const;
  // CBool: numbers are True when not zero; text "True"/"False" in any case, or a number.
  bool ToBool() const;
  // CDate: numbers are OLE dates; text in ISO form or in the short date form.
  Date ToDate() const;
  // The object reference; Empty and Nothing give an empty reference, anything else fails.
  ObjectRef ToObject() const;
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(ToObject());
  }
  ErrorValue ToErrorValue() const;

  // The array; fails with "Type mismatch" when the value is not one. A copied Variant shares
  // its array until one of them changes it (MutableArray copies first).
  const SafeArray& Array() const;
  SafeArray& MutableArray();

  // Direct access without conversion, nullptr when the value has another type.
  const std::string* IfString() const { return std::get_if<std::string>(&m_storage); }
  // The text, to be changed in place, when the variant holds one: a reader that refills the
  // same values row after row keeps their buffers.
  std::string* TextToRefill() { return std::get_if<std::string>(&m_storage); }
  const double* IfDouble() const { return std::get_if<double>(&m_storage); }
  const int32_t* IfLong() const { return std::get_if<int32_t>(&m_storage); }
  const bool* IfBoolean() const { return std::get_if<bool>(&m_storage); }
  const Date* IfDate() const { return std::get_if<Date>(&m_storage); }

  // Same type and same value (arrays and objects by identity).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, bool, int32_t, double, Date, std::string, ObjectRef, ErrorValue,
                               std::shared_ptr<SafeArray>>;
  Storage m_storage;
};

// Plain decimal text of a number, as CStr gives it: up to 15 significant digits, no exponent.
std::string FormatNumber(double value);
// The number a text reads as (blanks around it allowed), or nothing.
std::optional<double> ParseNumber(std::string_view text);

// Ordering of two values as a sort or search of cells needs it: Empty counts as "" against text
// and as 0 against numbers; numbers, Booleans and dates compare by value; text compares by
// character codes (binary); numbers come before text, and Null before everything.
std::weak_ordering CompareValues(const Variant& a, const Variant& b);

}  // namespace com

#include "platform/com/SafeArray.h"
