#include "platform/xlsx/XmlText.h"

#include <gtest/gtest.h>

#include "platform/xlsx/Utf8.h"

namespace {

// The spreadsheet's own escapes of cell text, and their way back through a save.
TEST(XmlTextTest, DecodesCellEscapesIntoUtf8AndKeepsHalfCharactersAsText) {
  const struct {
    const char* escaped;
    const char* text;
  } cases[] = {
      // Characters of one escape.
      {"_x0041_b", "Ab"},
      {"_x0007_", "\x07"},
      {"_x20ac_", "\xE2\x82\xAC"},
      // A character beyond U+FFFF as its two halves; a lone half stays as written.
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"a_xD83D_b", "a_xD83D_b"},
      {"_xDE00__xD83D_", "_xDE00__xD83D_"},
      // An escaped underscore, and what only looks like an escape.
      {"_x005F_x0041_", "_x0041_"},
      {"_x41_ _xGGGG_ _x0041", "_x41_ _xGGGG_ _x0041"},
  };
  for (const auto& c : cases) {
    const std::string text = xlsx::DecodeCellEscapes(c.escaped);
    EXPECT_EQ(text, c.text) << c.escaped;
    EXPECT_FALSE(xlsx::FirstInvalidUtf8(xlsx::Escaped(text)).has_value()) << c.escaped;
    EXPECT_EQ(xlsx::DecodeCellEscapes(xlsx::Escaped(text)), text) << c.escaped << " saved and read again";
  }
}

TEST(XmlTextTest, FindsTheFirstByteThatIsNotUtf8) {
  const struct {
    std::string text;
    std::optional<size_t> at;
  } cases[] = {
      {"plain ASCII, longer than a block of eight", std::nullopt},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", std::nullopt},
      {"caf\xE9!", 3},          // a Latin-1 byte
      {"abcdefgh\x80", 8},      // a stray continuation after a block
      {"\xC0\xAF", 0},          // an overlong '/'
      {"\xE0\x80\xAF", 0},      // an overlong three-byte form
      {"x\xED\xA0\x80", 1},     // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"ab\xE2\x82", 2},        // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::FirstInvalidUtf8(c.text), c.at) << c.text;
}

}  // namespace
