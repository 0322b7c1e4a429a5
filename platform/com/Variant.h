#pragma once
// The late-bound value: Empty, Null, Boolean, Long, Double, Date, String, Object, an error value
// (of a cell) and a two-dimensional array, with the conversions of the platform's language
// (CStr, CDbl, CLng, CBool, CDate). Conversions that cannot be made fail with "Type mismatch"
// (13), and any use of Null as a value with "Invalid use of Null" (94).

#include <atomic>
#include <compare>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/Date.h"
#include "platform/com/OptionalText.h"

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

// Sixteen bytes, as arrays hold millions of them: one tag byte and fifteen of payload. Text of up
// to 15 bytes is kept in the payload; longer text in a block shared by the copies of a value
// (it never changes while shared), so copying a value never copies its text; objects and
// arrays behind a pointer, as they are rare.
class Variant {
 public:
  Variant() noexcept : m_payload{}, m_tag(Kind::Empty) {}
  Variant(bool value) noexcept : Variant() { Set(Kind::Boolean, value); }
  Variant(int32_t value) noexcept : Variant() { Set(Kind::Long, value); }
  Variant(int16_t value) noexcept : Variant(static_cast<int32_t>(value)) {}
  // A whole number beyond the Long range becomes a Double.
  Variant(int64_t value) noexcept;
  Variant(double value) noexcept : Variant() { Set(Kind::Double, value); }
  Variant(Date value) noexcept : Variant() { Set(Kind::Date, value); }
  Variant(const std::string& value) : Variant(std::string_view(value)) {}
  Variant(std::string_view value) : Variant() { AssignText(value); }
  Variant(const char* value) : Variant(std::string_view(value)) {}
  Variant(ErrorValue value) noexcept : Variant() { Set(Kind::Error, value); }
  Variant(ObjectRef value);
  template <class T>
  requires std::is_base_of_v<Dispatch, T> Variant(std::shared_ptr<T> value) : Variant(ObjectRef(std::move(value))) {}
  Variant(SafeArray value);
  Variant(std::shared_ptr<SafeArray> value);

  // Values that own nothing (all but long text, objects and arrays) are copied as they stand.
  Variant(const Variant& other) {
    if (other.Owns()) {
      m_tag = Kind::Empty;
      CopyOwned(other);
    } else {
      CopyBits(other);
    }
  }
  Variant(Variant&& other) noexcept {
    CopyBits(other);
    if (other.Owns()) other.LeaveEmpty();
  }
  // A failed copy leaves the target as it was.
  Variant& operator=(const Variant& other) {
    if (this == &other) return *this;
    if (Owns() || other.Owns()) return AssignOwned(other);
    CopyBits(other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this == &other) return *this;
    if (Owns()) Release();
    CopyBits(other);
    if (other.Owns()) other.LeaveEmpty();
    return *this;
  }
  ~Variant() {
    if (Owns()) Release();
  }

  static Variant Null();
  // An empty object reference (the platform's Nothing).
  static Variant Nothing() { return Variant(ObjectRef()); }

  VarType Type() const { return IsString() ? VarType::String : kTypes[static_cast<uint8_t>(m_tag)]; }
  // The type's name as the platform's TypeName gives it ("Empty", "String", "Double", ...).
  std::string TypeName() const;
  bool IsEmpty() const { return m_tag == Kind::Empty; }
  bool IsNull() const { return m_tag == Kind::Null; }
  bool IsObject() const { return m_tag == Kind::Object; }
  bool IsArray() const { return m_tag == Kind::Array; }
  bool IsString() const { return m_tag >= Kind::HeapText; }
  bool IsError() const { return m_tag == Kind::Error; }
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

  // Direct access without conversion, nullptr when the value has another type. The text stays
  // valid while the value is neither changed nor destroyed.
  OptionalText IfString() const {
    if (m_tag >= Kind::InlineText) return OptionalText(std::string_view(InlineChars(), InlineSize()));
    if (m_tag == Kind::HeapText) return OptionalText(std::string_view(Block()->Chars(), HeapSize()));
    return nullptr;
  }
  const double* IfDouble() const { return Payload<double>(Kind::Double); }
  const int32_t* IfLong() const { return Payload<int32_t>(Kind::Long); }
  const bool* IfBoolean() const { return Payload<bool>(Kind::Boolean); }
  const Date* IfDate() const { return Payload<Date>(Kind::Date); }

  // Makes the value this text. A reader that refills the same values row after row keeps the
  // room of a long text it holds alone, so refilling allocates only when a text outgrows it.
  // The text may be a view of this value's own. A failed allocation leaves the value as it was.
  void AssignText(std::string_view text) {
    if (text.size() <= kInlineCapacity && !Owns()) {
      // memmove: the text may be this value's own
      if (!text.empty()) std::memmove(m_payload, text.data(), text.size());
      m_tag = static_cast<Kind>(static_cast<uint8_t>(Kind::InlineText) + text.size());
    } else {
      AssignTextToOwner(text);
    }
  }

  // Same type and same value (arrays and objects by identity).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  // The tag: inline text keeps its length in it (InlineText + length).
  enum class Kind : uint8_t {
    Empty,
    Null,
    Boolean,
    Long,
    Double,
    Date,
    Error,
    Object,
    Array,
    HeapText,
    InlineText,
  };
  static constexpr size_t kInlineCapacity = 15;
  static constexpr size_t kSizeOffset = 8;  // of a heap text's length, after the block pointer
  // The block of a long text: its reference count and room, the characters after them.
  struct TextBlock {
    std::atomic<uint32_t> references;
    uint32_t capacity;
    char* Chars() { return reinterpret_cast<char*>(this + 1); }
  };
  using ArrayRef = std::shared_ptr<SafeArray>;
  // The type of each tag below HeapText.
  static constexpr VarType kTypes[] = {VarType::Empty, VarType::Null,  VarType::Boolean, VarType::Long, VarType::Double,
                                       VarType::Date,  VarType::Error, VarType::Object,  VarType::Array};

  bool Owns() const { return m_tag == Kind::Object || m_tag == Kind::Array || m_tag == Kind::HeapText; }
  // Drops what an owning value holds; the tag and payload are left for the caller to set.
  void Release() noexcept;
  // The tag and payload as they stand; whatever this value owned must be released first.
  void CopyBits(const Variant& other) noexcept { std::memcpy(static_cast<void*>(this), &other, sizeof *this); }
  // What a value owning something is left as once moved from: an empty value of its kind, as a
  // moved-from text, object or array reference is.
  void LeaveEmpty() noexcept {
    if (m_tag == Kind::HeapText) {
      m_tag = Kind::InlineText;
    } else if (m_tag == Kind::Object) {
      Set(Kind::Object, static_cast<ObjectRef*>(nullptr));  // Nothing
    } else {
      Set(Kind::Array, static_cast<ArrayRef*>(nullptr));
    }
  }
  // The slow paths of the copies and of AssignText, where something is owned.
  void CopyOwned(const Variant& other);
  Variant& AssignOwned(const Variant& other);
  void AssignTextToOwner(std::string_view text);

  template <class T>
  void Set(Kind kind, T value) noexcept {
    // T is often a pointer, and the pointer's own size is the one that must fit
    static_assert(sizeof(T) <= kSizeOffset && std::is_trivially_copyable_v<T>);  // NOLINT(bugprone-sizeof-expression)
    ::new (static_cast<void*>(m_payload)) T(value);
    m_tag = kind;
  }
  template <class T>
  const T* Payload(Kind kind) const {
    return m_tag == kind ? std::launder(reinterpret_cast<const T*>(m_payload)) : nullptr;
  }
  template <class T>
  T Word() const {
    return *std::launder(reinterpret_cast<const T*>(m_payload));
  }
  const char* InlineChars() const { return reinterpret_cast<const char*>(m_payload); }
  size_t InlineSize() const { return static_cast<uint8_t>(m_tag) - static_cast<uint8_t>(Kind::InlineText); }
  TextBlock* Block() const { return Word<TextBlock*>(); }
  uint32_t HeapSize() const {
    uint32_t size;
    std::memcpy(&size, m_payload + kSizeOffset, sizeof size);
    return size;
  }
  void SetHeap(TextBlock* block, uint32_t size) noexcept;
  ObjectRef* ObjectBox() const { return Word<ObjectRef*>(); }
  ArrayRef* ArrayBox() const { return Word<ArrayRef*>(); }

  alignas(8) unsigned char m_payload[kInlineCapacity];
  Kind m_tag;
};

static_assert(sizeof(Variant) == 16);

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
