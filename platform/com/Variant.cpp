#include "platform/com/Variant.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/base/Text.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

namespace com {
namespace {

[[noreturn]] void TypeMismatch(const Variant& value, std::string_view target) {
  std::string shown;
  if (value.IsString()) {
    shown = " (\"" + *value.IfString() + "\")";
  }
  throw Error(vbErr::TypeMismatch, "", "Type mismatch: " + value.TypeName() + shown + " is not " + std::string(target));
}

[[noreturn]] void InvalidUseOfNull() { throw Error(vbErr::InvalidUseOfNull, "", "Invalid use of Null"); }

// Where two values are compared as numbers: Booleans, numbers and dates, and Empty.
bool NumericKind(VarType t) {
  return t == VarType::Boolean || t == VarType::Long || t == VarType::Double || t == VarType::Date ||
         t == VarType::Empty;
}

}  // namespace

std::string FormatNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  // Round to 15 significant digits first, as the platform's text form does.
  char scientific[40];
  const auto written =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 14);
  // scientific is [-]d.dddddddddddddde[+-]xx
  std::string_view s(scientific, static_cast<size_t>(written.ptr - scientific));
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const size_t ePos = s.find('e');
  std::string digits;
  digits.reserve(15);
  for (char c : s.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  std::string_view exponentText = s.substr(ePos + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent >= 0) {
    if (static_cast<int>(digits.size()) <= exponent + 1) {
      out = digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
    } else {
      const size_t point = static_cast<size_t>(exponent) + 1;
      out = digits.substr(0, point) + "." + digits.substr(point);
    }
  } else {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return negative ? "-" + out : out;
}

std::optional<double> ParseNumber(std::string_view text) {
  text = base::Trim(text, base::kBlanks);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (std::isnan(value) || std::isinf(value)) return std::nullopt;  // "nan", "inf" are not numbers here
  return value;
}

Variant::Variant(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
    m_storage = static_cast<int32_t>(value);
  } else {
    m_storage = static_cast<double>(value);
  }
}

Variant::Variant(SafeArray value) : m_storage(std::make_shared<SafeArray>(std::move(value))) {}
Variant::Variant(std::shared_ptr<SafeArray> value) : m_storage(std::move(value)) {}

Variant Variant::Null() {
  Variant v;
  v.m_storage = NullTag{};
  return v;
}

VarType Variant::Type() const {
  switch (m_storage.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Boolean;
    case 3: return VarType::Long;
    case 4: return VarType::Double;
    case 5: return VarType::Date;
    case 6: return VarType::String;
    case 7: return VarType::Object;
    case 8: return VarType::Error;
    default: return VarType::Array;
  }
}

std::string Variant::TypeName() const {
  switch (Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Long: return "Long";
    case VarType::Double: return "Double";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: {
      const auto& object = std::get<ObjectRef>(m_storage);
      return object ? std::string(object->TypeName()) : "Nothing";
    }
    case VarType::Error: return "Error";
    case VarType::Array: return "Variant()";
  }
  return "Variant";
}

bool Variant::IsNumeric() const {
  switch (Type()) {
    case VarType::Boolean:
    case VarType::Long:
    case VarType::Double:
    case VarType::Date:
    case VarType::Empty: return true;
    case VarType::String: return ParseNumber(*IfString()).has_value();
    default: return false;
  }
}

std::string Variant::ToString() const {
  switch (Type()) {
    case VarType::Empty: return "";
    case VarType::Null: InvalidUseOfNull();
    case VarType::Boolean: return std::get<bool>(m_storage) ? "True" : "False";
    case VarType::Long: return std::to_string(std::get<int32_t>(m_storage));
    case VarType::Double: return FormatNumber(std::get<double>(m_storage));
    case VarType::Date: return std::get<Date>(m_storage).Text();
    case VarType::String: return std::get<std::string>(m_storage);
    case VarType::Error: return "Error " + std::to_string(std::get<ErrorValue>(m_storage).code);
    default: TypeMismatch(*this, "text");
  }
}

double Variant::ToDouble() const {
  switch (Type()) {
    case VarType::Empty: return 0;
    case VarType::Null: InvalidUseOfNull();
    case VarType::Boolean: return std::get<bool>(m_storage) ? -1 : 0;
    case VarType::Long: return std::get<int32_t>(m_storage);
    case VarType::Double: return std::get<double>(m_storage);
    case VarType::Date: return std::get<Date>(m_storage).Value();
    case VarType::String: {
      if (auto number = ParseNumber(std::get<std::string>(m_storage))) return *number;
      TypeMismatch(*this, "a number");
    }
    default: TypeMismatch(*this, "a number");
  }
}

int32_t Variant::ToLong() const {
  if (const int32_t* l = IfLong()) return *l;
  const double d = std::nearbyint(ToDouble());  // default rounding mode: halves to even
  if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
    throw Error(vbErr::Overflow, "", "Overflow: " + ToString() + " is outside the Long range");
  }
  return static_cast<int32_t>(d);
}

bool Variant::ToBool() const {
  switch (Type()) {
    case VarType::Empty: return false;
    case VarType::Null: InvalidUseOfNull();
    case VarType::Boolean: return std::get<bool>(m_storage);
    case VarType::String: {
      const std::string_view text = base::Trim(std::get<std::string>(m_storage), base::kBlanks);
      if (base::EqualsNoCase(text, "True")) return true;
      if (base::EqualsNoCase(text, "False")) return false;
      if (auto number = ParseNumber(text)) return *number != 0;
      TypeMismatch(*this, "a Boolean");
    }
    case VarType::Long:
    case VarType::Double:
    case VarType::Date: return ToDouble() != 0;
    default: TypeMismatch(*this, "a Boolean");
  }
}

Date Variant::ToDate() const {
  switch (Type()) {
    case VarType::Date: return std::get<Date>(m_storage);
    case VarType::Null: InvalidUseOfNull();
    case VarType::Empty:
    case VarType::Long:
    case VarType::Double:
    case VarType::Boolean: return Date(ToDouble());
    case VarType::String: {
      if (auto date = Date::Parse(std::get<std::string>(m_storage))) return *date;
      TypeMismatch(*this, "a date");
    }
    default: TypeMismatch(*this, "a date");
  }
}

ObjectRef Variant::ToObject() const {
  if (IsEmpty()) return nullptr;
  if (const auto* object = std::get_if<ObjectRef>(&m_storage)) return *object;
  TypeMismatch(*this, "an object");
}

ErrorValue Variant::ToErrorValue() const {
  if (const auto* e = std::get_if<ErrorValue>(&m_storage)) return *e;
  TypeMismatch(*this, "an error value");
}

const SafeArray& Variant::Array() const {
  if (const auto* a = std::get_if<std::shared_ptr<SafeArray>>(&m_storage)) {
    if (*a) return **a;
  }
  TypeMismatch(*this, "an array");
}

SafeArray& Variant::MutableArray() {
  auto* a = std::get_if<std::shared_ptr<SafeArray>>(&m_storage);
  if (a == nullptr || !*a) TypeMismatch(*this, "an array");
  if (a->use_count() > 1) *a = std::make_shared<SafeArray>(**a);
  return **a;
}

bool operator==(const Variant& a, const Variant& b) { return a.m_storage == b.m_storage; }

std::weak_ordering CompareValues(const Variant& a, const Variant& b) {
  const VarType ta = a.Type();
  const VarType tb = b.Type();
  if (ta == VarType::Null || tb == VarType::Null) {
    if (ta == tb) return std::weak_ordering::equivalent;
    return ta == VarType::Null ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  const bool textA = ta == VarType::String || (ta == VarType::Empty && tb == VarType::String);
  const bool textB = tb == VarType::String || (tb == VarType::Empty && ta == VarType::String);
  if (textA && textB) {
    const std::string sa = a.ToString();
    const std::string sb = b.ToString();
    const int c = sa.compare(sb);
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
  }
  if (NumericKind(ta) && NumericKind(tb)) {
    const double da = a.ToDouble();
    const double db = b.ToDouble();
    if (da < db) return std::weak_ordering::less;
    if (da > db) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
  }
  if (NumericKind(ta) && tb == VarType::String) return std::weak_ordering::less;
  if (ta == VarType::String && NumericKind(tb)) return std::weak_ordering::greater;
  // Objects, errors and arrays: ordered by type, equal within a type only when identical.
  if (ta != tb)
    return static_cast<int>(ta) < static_cast<int>(tb) ? std::weak_ordering::less : std::weak_ordering::greater;
  return a == b ? std::weak_ordering::equivalent : std::weak_ordering::less;
}

// SafeArray

SafeArray::SafeArray(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2)
    : m_lLower1(lower1),
      m_lCount1(upper1 >= lower1 ? upper1 - lower1 + 1 : 0),
      m_lLower2(lower2),
      m_lCount2(upper2 >= lower2 ? upper2 - lower2 + 1 : 0),
      m_aCells(static_cast<size_t>(m_lCount1) * static_cast<size_t>(m_lCount2)) {}

int32_t SafeArray::UBound(int dimension) const {
  return dimension == 1 ? m_lLower1 + m_lCount1 - 1 : m_lLower2 + m_lCount2 - 1;
}

size_t SafeArray::Offset(int32_t i, int32_t j) const {
  const int64_t r = static_cast<int64_t>(i) - m_lLower1;
  const int64_t c = static_cast<int64_t>(j) - m_lLower2;
  if (r < 0 || r >= m_lCount1 || c < 0 || c >= m_lCount2) {
    throw Error(vbErr::SubscriptOutOfRange, "",
                "Subscript out of range: (" + std::to_string(i) + ", " + std::to_string(j) + ") is outside (" +
                    std::to_string(m_lLower1) + " To " + std::to_string(UBound(1)) + ", " + std::to_string(m_lLower2) +
                    " To " + std::to_string(UBound(2)) + ")");
  }
  return static_cast<size_t>(r) * static_cast<size_t>(m_lCount2) + static_cast<size_t>(c);
}

Variant& SafeArray::At(int32_t i, int32_t j) { return m_aCells[Offset(i, j)]; }
const Variant& SafeArray::At(int32_t i, int32_t j) const { return m_aCells[Offset(i, j)]; }

}  // namespace com
