/*
 * Checks the text helpers of base: ASCII case folding, comparison without case, trimming, and the
 * counting, cutting and padding of UTF-8 text. The length functions count characters and not
 * bytes, so texts with multi-byte characters are used to tell the two apart.
 */
#include "platform/base/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, CaseOfAsciiLettersOnly) {
  EXPECT_EQ(base::LowerCase("ProgID.Name_2"), "progid.name_2");
  EXPECT_EQ(base::UpperCase("standard"), "STANDARD");
  EXPECT_EQ(base::LowerCase("ÄÖ"), "ÄÖ") << "bytes of other characters stay as they are";
  EXPECT_EQ(base::LowerChar('Q'), 'q');
  // A byte above 0x7F must come back unchanged, also where char is signed and the byte is
  // negative; altering it would damage a multi-byte character.
  EXPECT_EQ(base::LowerChar('\xC4'), '\xC4');

  EXPECT_TRUE(base::EqualsNoCase("Price_List", "PRICE_list"));
  EXPECT_TRUE(base::EqualsNoCase("", ""));
  EXPECT_FALSE(base::EqualsNoCase("price", "prices"));
  EXPECT_FALSE(base::EqualsNoCase("a[", "A{")) << "'[' and '{' differ by the case bit but are no letters";

  EXPECT_TRUE(base::StartsWithNoCase("DWORD:0000001", "dword:"));
  EXPECT_TRUE(base::StartsWithNoCase("abc", ""));
  // The text is shorter than the prefix, so the comparison must end in false without reading past
  // the text.
  EXPECT_FALSE(base::StartsWithNoCase("dw", "dword:"));
}

TEST(TextTest, TrimsTakeTheSetTheyAreGiven) {
  struct Case {
    std::string_view text;
    std::string_view chars;
    std::string_view both, left, right;
  } cases[] = {
      // the default: ASCII white space
      {" \t a b \r\n", base::kWhitespace, "a b", "a b \r\n", " \t a b"},
      {"\v\f", base::kWhitespace, "", "", ""},
      {"", base::kWhitespace, "", "", ""},
      // blanks only: a line break is kept
      {" x\n ", base::kBlanks, "x\n", "x\n ", " x\n"},
      // spaces only, as codes read back from fixed-width columns are trimmed
      {"A-1 \t  ", " ", "A-1 \t", "A-1 \t  ", "A-1 \t"},
      {"   ", " ", "", "", ""},
      {"  B", " ", "B", "B", "  B"},
  };
  // The three functions are checked against the same row, so a text made up of trimmed characters
  // alone must become empty from either side.
  for (const Case& c : cases) {
    EXPECT_EQ(base::Trim(c.text, c.chars), c.both) << c.text;
    EXPECT_EQ(base::TrimLeft(c.text, c.chars), c.left) << c.text;
    EXPECT_EQ(base::TrimRight(c.text, c.chars), c.right) << c.text;
  }
}

TEST(TextTest, LengthsCutsAndPadsCountCharacters) {
  // "Käse-ß" has 6 characters in 8 bytes; "日本" 2 in 6.
  EXPECT_EQ(base::CharCount("Käse-ß"), 6u);
  EXPECT_EQ(base::CharCount("日本"), 2u);
  EXPECT_EQ(base::CharCount(""), 0u);

  // Positions count from 1. A length beyond the end takes what is left, and a start beyond the end
  // gives the empty text.
  EXPECT_EQ(base::MidChars("Käse-ß", 2, 3), "äse");
  EXPECT_EQ(base::MidChars("Käse-ß", 0, 2), "Kä") << "a start of 0 counts as 1";
  EXPECT_EQ(base::MidChars("Käse-ß", 5, 99), "-ß");
  EXPECT_EQ(base::MidChars("Käse", 9, 2), "");

  EXPECT_EQ(base::PadCut("日本", 4), "日本  ");
  EXPECT_EQ(base::PadCut("Käse-ß", 3), "Käs") << "cut between characters, never inside one";
  EXPECT_EQ(base::PadCut("", 2), "  ");
  // Three characters in six bytes need 27 spaces to reach 30; counting bytes would add only 24.
  EXPECT_EQ(base::CharCount(base::PadCut("ßßß", 30)), 30u);
  EXPECT_EQ(base::CutForMessage("Käse", 4), "Käse");
  // The limit covers the kept characters only: two remain, and the ellipsis (the last three bytes)
  // comes on top.
  EXPECT_EQ(base::CutForMessage("Käse-ß", 2), "K\xC3\xA4\xE2\x80\xA6") << "never inside a character";
  EXPECT_EQ(base::Quoted(std::string(100, 'x')), "\"" + std::string(base::kQuotedCharacters, 'x') + "\xE2\x80\xA6\"");
}

}  // namespace
