#pragma once
// The text a value holds, or none: what Variant::IfString gives. It reads like the pointer it
// stands for (tests false and equals nullptr when there is no text; * and -> give the view), and
// fits in two registers.

#include <cstddef>
#include <string_view>

namespace com {

class OptionalText {
 public:
  constexpr OptionalText() = default;
  constexpr OptionalText(std::nullptr_t) {}
  // The view must not be a default-constructed one: its null data means "no text".
  constexpr explicit OptionalText(std::string_view text) : m_text(text) {}

  constexpr explicit operator bool() const { return m_text.data() != nullptr; }
  // The text; "" when there is none.
  constexpr const std::string_view& operator*() const { return m_text; }
  constexpr const std::string_view* operator->() const { return &m_text; }
  friend constexpr bool operator==(const OptionalText& text, std::nullptr_t) { return !text; }

 private:
  std::string_view m_text;
};

}  // namespace com
