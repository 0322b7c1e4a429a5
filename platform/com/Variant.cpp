/*
 * Stores, copies, converts and compares late-bound values, and indexes the arrays they can hold. A
 * value is a tag and a payload; long text, objects and arrays sit behind a pointer in the payload,
 * so copying and releasing them goes through the slow paths here. Conversions switch on the type
 * and lean on one another: the whole-number, date and Boolean ones go through the Double one,
 * which reads text with the number parser. New memory is obtained before old memory is released,
 * so a failed allocation leaves a value as it was.
 */
#include "platform/com/Variant.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/base/Text.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

namespace com {
namespace {

// Text is shown in the message, other values only by type: converting "abc" to a number gives:
// Type mismatch: String ("abc") is not a number.
[[noreturn]] void TypeMismatch(const Variant& value, std::string_view target) {
  std::string shown;
  if (value.IsString()) {
    shown = " (\"" + std::string(*value.IfString()) + "\")";
  }
  throw Error(vbErr::TypeMismatch, "", "Type mismatch: " + value.TypeName() + shown + " is not " + std::string(target));
}

// Never returns, which is why the Null cases in the conversions below need no break or return.
[[noreturn]] void InvalidUseOfNull() { throw Error(vbErr::InvalidUseOfNull, "", "Invalid use of Null"); }

// Where two values are compared as numbers: Booleans, numbers and dates, and Empty.
bool NumericKind(VarType t) {
  // String is left out even when it reads as a number, so the text "10" is never compared by value
  // with the number 10.
  return t == VarType::Boolean || t == VarType::Long || t == VarType::Double || t == VarType::Date ||
         t == VarType::Empty;
}

}  // namespace

// Writes the number in scientific form, then places the decimal point by hand, so no exponent ever
// shows. 1234.5 becomes digits 12345 with exponent 3, and the point goes after the fourth digit.
std::string FormatNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Catches negative zero too, which would otherwise come out as "-0".
  if (value == 0) return "0";
  // Round to 15 significant digits first, as the platform's text form does.
  char scientific[40];
  // One digit before the point and 14 after it make the 15. The sum 0.1 + 0.2 is rounded here to
  // 3.00000000000000e-01 and ends as "0.3".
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
  // from_chars accepts a minus sign but not a plus, so the plus must go first.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent >= 0) {
    // No digits remain for after the point, so zeros fill up to the units: 1500 has digits 15 and
    // exponent 3, and gets two zeros.
    if (static_cast<int>(digits.size()) <= exponent + 1) {
      out = digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
    } else {
      const size_t point = static_cast<size_t>(exponent) + 1;
      out = digits.substr(0, point) + "." + digits.substr(point);
    }
  } else {
    // Zeros between the point and the first digit: 0.05 has exponent -2, which gives one.
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return negative ? "-" + out : out;
}

// The whole text must be used up, so "12abc" gives nothing, as do blank text and a number too
// large for a Double. " +1.5 " gives 1.5, and an exponent is accepted: "1e3" gives 1000.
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

// 3000000000 does not fit a Long and is kept as a Double; beyond 2^53 that can lose the last
// digits.
Variant::Variant(int64_t value) noexcept : Variant() {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
    Set(Kind::Long, static_cast<int32_t>(value));
  } else {
    Set(Kind::Double, static_cast<double>(value));
  }
}

// An empty reference (Nothing, or an array never made) is kept as a null box, without allocating.
Variant::Variant(ObjectRef value) : Variant() { Set(Kind::Object, value ? new ObjectRef(std::move(value)) : nullptr); }

Variant::Variant(SafeArray value) : Variant(std::make_shared<SafeArray>(std::move(value))) {}

// The array is shared with the caller's pointer, not copied. A box that is not null always holds a
// real reference, and the readers below rely on that when they dereference it.
Variant::Variant(std::shared_ptr<SafeArray> value) : Variant() {
  Set(Kind::Array, value ? new ArrayRef(std::move(value)) : nullptr);
}

// Called on a value that owns nothing (and is Empty).
void Variant::CopyOwned(const Variant& other) {
  switch (other.m_tag) {
    case Kind::HeapText:
      // A short text left in a refilled reader's block is copied into the payload, so that
      // arrays of copies hold no blocks for it.
      if (other.HeapSize() <= kInlineCapacity) {
        AssignText(*other.IfString());
        return;
      }
      // Relaxed order is enough, as the other value already holds a reference and so keeps the
      // block alive meanwhile.
      other.Block()->references.fetch_add(1, std::memory_order_relaxed);
      CopyBits(other);
      return;
    case Kind::Object: {
      const ObjectRef* box = other.ObjectBox();
      // Allocated before the tag is set: if this throws, the value is still Empty and owns
      // nothing.
      ObjectRef* copy = box ? new ObjectRef(*box) : nullptr;
      CopyBits(other);
      Set(Kind::Object, copy);
      return;
    }
    case Kind::Array: {
      const ArrayRef* box = other.ArrayBox();
      ArrayRef* copy = box ? new ArrayRef(*box) : nullptr;
      CopyBits(other);
      Set(Kind::Array, copy);
      return;
    }
    default: CopyBits(other); return;
  }
}

Variant& Variant::AssignOwned(const Variant& other) {
  if (this == &other) return *this;
  // Copied first: a copy that fails to allocate leaves this value untouched.
  Variant copy(other);
  if (Owns()) Release();
  CopyBits(copy);
  // The bits now belong to this value; without this the temporary's destructor would release them
  // a second time.
  copy.m_tag = Kind::Empty;
  return *this;
}

void Variant::Release() noexcept {
  switch (m_tag) {
    case Kind::HeapText: {
      TextBlock* block = Block();
      // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
      // ordering makes the other holders' use of the block finish before it is freed.
      if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The block and its characters came from one raw allocation, so it is destroyed and freed
        // in two steps and not with a delete expression.
        block->~TextBlock();
        ::operator delete(block);
      }
      break;
    }
    case Kind::Object: delete ObjectBox(); break;
    case Kind::Array: delete ArrayBox(); break;
    default: break;
  }
}

// The length is kept beside the pointer and not in the block, so a block can hold a text shorter
// than its room.
void Variant::SetHeap(TextBlock* block, uint32_t size) noexcept {
  Set(Kind::HeapText, block);
  std::memcpy(m_payload + kSizeOffset, &size, sizeof size);
}

void Variant::AssignTextToOwner(std::string_view text) {
  // The length is stored in 32 bits; a longer text is refused before anything changes.
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text too long for a Variant");
  const auto size = static_cast<uint32_t>(text.size());
  if (m_tag == Kind::HeapText) {
    TextBlock* block = Block();
    // A count of 1 means no other value sees the block, so it may be overwritten. A block with
    // room for 40 bytes takes a 20-byte text, or even a 5-byte one, without allocating.
    if (block->capacity >= size && block->references.load(std::memory_order_acquire) == 1) {
      // The text may be a part of this very block: memmove.
      if (size > 0) std::memmove(block->Chars(), text.data(), size);
      SetHeap(block, size);
      return;
    }
  }
  if (size <= kInlineCapacity) {
    // Kept aside first, as the text may lie in what Release frees.
    unsigned char chars[kInlineCapacity];
    if (size > 0) std::memcpy(chars, text.data(), size);
    if (Owns()) Release();
    std::memcpy(m_payload, chars, size);
    // The length goes into the tag: "abc" gives InlineText + 3.
    m_tag = static_cast<Kind>(static_cast<uint8_t>(Kind::InlineText) + size);
    return;
  }
  // Allocated before anything is released: a failure leaves the value as it was.
  void* room = ::operator new(sizeof(TextBlock) + size);
  auto* block = ::new (room) TextBlock{{1}, size};
  std::memcpy(block->Chars(), text.data(), size);
  // Only now may the old content go, as the text just copied may have been a view into it.
  if (Owns()) Release();
  SetHeap(block, size);
}

Variant Variant::Null() {
  Variant v;
  v.m_tag = Kind::Null;
  return v;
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
      const ObjectRef* object = ObjectBox();
      // A null box is an empty reference; otherwise the object names its own type.
      return object ? std::string((*object)->TypeName()) : "Nothing";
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

// Objects and arrays have no text form and fail with a type mismatch; an error value gives its
// code, such as "Error 2042".
std::string Variant::ToString() const {
  switch (Type()) {
    case VarType::Empty: return "";
    case VarType::Null: InvalidUseOfNull();
    case VarType::Boolean: return *IfBoolean() ? "True" : "False";
    case VarType::Long: return std::to_string(*IfLong());
    case VarType::Double: return FormatNumber(*IfDouble());
    case VarType::Date: return IfDate()->Text();
    case VarType::String: return std::string(*IfString());
    case VarType::Error: return "Error " + std::to_string(Word<ErrorValue>().code);
    default: TypeMismatch(*this, "text");
  }
}

double Variant::ToDouble() const {
  switch (Type()) {
    case VarType::Empty: return 0;
    case VarType::Null: InvalidUseOfNull();
    // True is -1 in the platform's language, not 1.
    case VarType::Boolean: return *IfBoolean() ? -1 : 0;
    case VarType::Long: return *IfLong();
    case VarType::Double: return *IfDouble();
    case VarType::Date: return IfDate()->Value();
    case VarType::String: {
      if (auto number = ParseNumber(*IfString())) return *number;
      TypeMismatch(*this, "a number");
    }
    default: TypeMismatch(*this, "a number");
  }
}

int32_t Variant::ToLong() const {
  if (const int32_t* l = IfLong()) return *l;
  // 2.5 gives 2 and 3.5 gives 4. The range is checked after rounding, so 2147483647.4 still fits.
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
    case VarType::Boolean: return *IfBoolean();
    case VarType::String: {
      const std::string_view text = base::Trim(*IfString(), base::kBlanks);
      if (base::EqualsNoCase(text, "True")) return true;
      if (base::EqualsNoCase(text, "False")) return false;
      // The words are tried first, then a number: "0" is False and "-2" is True, while other text
      // fails.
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
    case VarType::Date: return *IfDate();
    case VarType::Null: InvalidUseOfNull();
    case VarType::Empty:
    case VarType::Long:
    case VarType::Double:
    // The number is taken as the date's value, with Empty as 0 and True as -1.
    case VarType::Boolean: return Date(ToDouble());
    case VarType::String: {
      // Text goes straight to the date parser and is not first tried as a number.
      if (auto date = Date::Parse(*IfString())) return *date;
      TypeMismatch(*this, "a date");
    }
    default: TypeMismatch(*this, "a date");
  }
}

ObjectRef Variant::ToObject() const {
  if (IsEmpty()) return nullptr;
  if (m_tag == Kind::Object) {
    const ObjectRef* object = ObjectBox();
    return object ? *object : nullptr;
  }
  // Null also ends here, as a type mismatch and not as an invalid use of Null.
  TypeMismatch(*this, "an object");
}

ErrorValue Variant::ToErrorValue() const {
  if (m_tag == Kind::Error) return Word<ErrorValue>();
  TypeMismatch(*this, "an error value");
}

const SafeArray& Variant::Array() const {
  if (m_tag == Kind::Array) {
    // An array never made has a null box and fails like a value that is no array.
    if (const ArrayRef* a = ArrayBox()) return **a;
  }
  TypeMismatch(*this, "an array");
}

SafeArray& Variant::MutableArray() {
  ArrayRef* a = m_tag == Kind::Array ? ArrayBox() : nullptr;
  if (a == nullptr) TypeMismatch(*this, "an array");
  // Copies the array when anything else shares it, so a change through this value stays out of the
  // others. Call this for each round of changes: a reference kept from before the Variant was
  // copied would write into the shared array.
  if (a->use_count() > 1) *a = std::make_shared<SafeArray>(**a);
  return **a;
}

bool operator==(const Variant& a, const Variant& b) {
  using Kind = Variant::Kind;
  // Text is compared before the tags, because equal texts can have different tags: a short one may
  // be inline in one value and in a refilled block in the other.
  if (a.IsString() || b.IsString()) return a.IsString() && b.IsString() && *a.IfString() == *b.IfString();
  // No conversion is made: Long 1 and Double 1 differ here, although CompareValues calls them
  // equivalent.
  if (a.m_tag != b.m_tag) return false;
  switch (a.m_tag) {
    case Kind::Empty:
    case Kind::Null: return true;
    case Kind::Boolean: return *a.IfBoolean() == *b.IfBoolean();
    case Kind::Long: return *a.IfLong() == *b.IfLong();
    case Kind::Double: return *a.IfDouble() == *b.IfDouble();
    case Kind::Date: return *a.IfDate() == *b.IfDate();
    case Kind::Error: return a.Word<ErrorValue>() == b.Word<ErrorValue>();
    case Kind::Object: {
      const ObjectRef* x = a.ObjectBox();
      const ObjectRef* y = b.ObjectBox();
      return (x ? x->get() : nullptr) == (y ? y->get() : nullptr);
    }
    case Kind::Array: {
      const Variant::ArrayRef* x = a.ArrayBox();
      const Variant::ArrayRef* y = b.ArrayBox();
      return (x ? x->get() : nullptr) == (y ? y->get() : nullptr);
    }
    default: return false;
  }
}

std::weak_ordering CompareValues(const Variant& a, const Variant& b) {
  const VarType ta = a.Type();
  const VarType tb = b.Type();
  if (ta == VarType::Null || tb == VarType::Null) {
    if (ta == tb) return std::weak_ordering::equivalent;
    return ta == VarType::Null ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  // Empty counts as text only against a String; two Empty values fall to the numeric branch and
  // compare as 0 and 0.
  const bool textA = ta == VarType::String || (ta == VarType::Empty && tb == VarType::String);
  const bool textB = tb == VarType::String || (tb == VarType::Empty && ta == VarType::String);
  if (textA && textB) {
    // Empty reads as "" here (IfString gives "" for it); text compares by character codes.
    const int c = a.IfString()->compare(*b.IfString());
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
  }
  if (NumericKind(ta) && NumericKind(tb)) {
    // Booleans compare as -1 and 0, so True sorts before False.
    const double da = a.ToDouble();
    const double db = b.ToDouble();
    if (da < db) return std::weak_ordering::less;
    if (da > db) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
  }
  // An Empty never gets here with a String, so this places real numbers, Booleans and dates before
  // text, whatever the text says.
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

// An empty dimension gives one less than its lower bound, so a loop from LBound to UBound runs
// zero times. Any dimension other than 1 is read as the second.
int32_t SafeArray::UBound(int dimension) const {
  return dimension == 1 ? m_lLower1 + m_lCount1 - 1 : m_lLower2 + m_lCount2 - 1;
}

size_t SafeArray::Offset(int32_t i, int32_t j) const {
  // Subtracted in 64 bits, so that a far-off index cannot wrap round into the valid range.
  const int64_t r = static_cast<int64_t>(i) - m_lLower1;
  const int64_t c = static_cast<int64_t>(j) - m_lLower2;
  if (r < 0 || r >= m_lCount1 || c < 0 || c >= m_lCount2) {
    throw Error(vbErr::SubscriptOutOfRange, "",
                "Subscript out of range: (" + std::to_string(i) + ", " + std::to_string(j) + ") is outside (" +
                    std::to_string(m_lLower1) + " To " + std::to_string(UBound(1)) + ", " + std::to_string(m_lLower2) +
                    " To " + std::to_string(UBound(2)) + ")");
  }
  // With bounds 1 To 3 and 1 To 4, element (2, 3) has r = 1 and c = 2, so it lies at 1 * 4 + 2 =
  // 6.
  return static_cast<size_t>(r) * static_cast<size_t>(m_lCount2) + static_cast<size_t>(c);
}

Variant& SafeArray::At(int32_t i, int32_t j) { return m_aCells[Offset(i, j)]; }
const Variant& SafeArray::At(int32_t i, int32_t j) const { return m_aCells[Offset(i, j)]; }

}  // namespace com
