/*
 * Checks com::Variant, a value that can be empty, Null, a Boolean, number, date, error, text,
 * object or array. The first tests cover conversion, comparison and the sharing of arrays; the
 * later ones cover storage, where short text lies inside the value and long text in a block of its
 * own that copies can share. For that they copy, move and refill values of different kinds and
 * text lengths. Reference counts of a Probe object show whether each copy gave its reference back.
 */
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ErrorMatchers.h"
#include "tests/support/Probe.h"

namespace {

using testsupport::Probe;

// One value of every kind the storage tells apart, with the text on either side of the room
// the payload has for it.
std::vector<std::pair<std::string, com::Variant>> OneOfEachKind(const std::shared_ptr<Probe>& object) {
  // The two texts have 15 and 16 bytes, one on each side of the limit. The list holds one
  // reference to the object besides the caller's, which the use counts checked by the tests depend
  // on.
  return {{"Empty", com::Variant()},
          {"Null", com::Variant::Null()},
          {"Boolean", true},
          {"Long", -42},
          {"Double", 2.5},
          {"Date", com::Date::FromYmd(2014, 1, 31)},
          {"Error", com::ErrorValue{2042}},
          {"text of 15", "fifteen chars.."},
          {"text of 16", "sixteen chars..."},
          {"Object", com::Variant(object)},
          {"Nothing", com::Variant::Nothing()},
          {"Array", com::Variant(com::SafeArray(1, 2, 1, 2))}};
}

TEST(VariantTest, TextForms) {
  struct Case {
    com::Variant value;
    const char* text;
  } cases[] = {
      // Booleans and the empty value
      {true, "True"},
      {false, "False"},
      {com::Variant(), ""},
      // numbers as plain decimal text, 15 significant digits, no exponent
      {12, "12"},
      {-7, "-7"},
      {1.5, "1.5"},
      {0.1 + 0.2, "0.3"},
      {1e15, "1000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {0.000001234, "0.000001234"},
      {-0.0, "0"},
      {2.675, "2.675"},
      // text stays as it is
      {"  spaced ", "  spaced "},
  };
  // 0.1 + 0.2 is slightly more than 0.3 as a double, but 15 digits round that away. In the
  // 18-digit number the first 15 digits round to 123456789012346, and zeros fill the remaining
  // places.
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text) << c.value.TypeName();
}

TEST(VariantTest, NumberTextIsTheValueAt15SignificantDigits) {
  // Random values of every size, small and large exponents of either sign: the text reads back
  // as the value rounded to 15 digits by the C library, and never in exponent form.
  std::mt19937_64 random(15);
  // With the exponents below, the sizes run from 1e-20 to just under 1e21. The fixed seed makes a
  // failing value come up again on the next run.
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int i = 0; i < 20000; ++i) {
    const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
    char rounded[40];
    // One digit before the point and 14 after it make 15 significant digits.
    std::snprintf(rounded, sizeof rounded, "%.14e", value);
    const std::string text = com::FormatNumber(value);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    // The two texts differ in form, so they are compared as the doubles they read back to.
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(rounded, nullptr)) << rounded << " as " << text;
  }
}

TEST(VariantTest, NumbersFromText) {
  EXPECT_DOUBLE_EQ(com::Variant(" 12.5 ").ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(com::Variant("-3e2").ToDouble(), -300);
  EXPECT_DOUBLE_EQ(com::Variant(true).ToDouble(), -1);
  // A half goes to the even neighbour: 2.5 becomes 2, while 3.5 on the next line becomes 4.
  EXPECT_EQ(com::Variant("2.5").ToLong(), 2) << "halves round to even";
  EXPECT_EQ(com::Variant(3.5).ToLong(), 4);
  EXPECT_COM_ERROR(com::Variant("12 apples").ToDouble(), com::vbErr::TypeMismatch,
                   "Type mismatch: String (\"12 apples\") is not a number");
  EXPECT_COM_ERROR_HAS(com::Variant("").ToDouble(), com::vbErr::TypeMismatch, "Type mismatch");
  // A Long ends at 2147483647, so 1e12 must raise an error and not wrap around.
  EXPECT_COM_ERROR_HAS(com::Variant(1e12).ToLong(), com::vbErr::Overflow, "Overflow");
}

TEST(VariantTest, BooleansFromValues) {
  EXPECT_TRUE(com::Variant("true").ToBool());
  EXPECT_FALSE(com::Variant("FALSE").ToBool());
  // Text is read as the word true or false in either case, or else as a number, where anything but
  // zero is true. "yes" below is neither.
  EXPECT_TRUE(com::Variant("-1").ToBool());
  EXPECT_FALSE(com::Variant(0.0).ToBool());
  EXPECT_FALSE(com::Variant().ToBool());
  EXPECT_COM_ERROR_HAS(com::Variant("yes").ToBool(), com::vbErr::TypeMismatch, "not a Boolean");
}

TEST(VariantTest, DatesFromText) {
  EXPECT_EQ(com::Variant("2014-01-31").ToDate(), com::Date::FromYmd(2014, 1, 31));
  EXPECT_EQ(com::Variant("31/01/2014").ToDate(), com::Date::FromYmd(2014, 1, 31)) << "the short date form";
  EXPECT_EQ(com::Variant(41670.0).ToDate().ToIso(), "2014-01-31");
  // The form is right but the day does not exist. Here that is a type mismatch, while
  // com::Date::FromYmd reports an invalid call.
  EXPECT_COM_ERROR_HAS(com::Variant("2014-02-30").ToDate(), com::vbErr::TypeMismatch, "not a date");
}

TEST(VariantTest, NullIsNoValue) {
  const com::Variant null = com::Variant::Null();
  EXPECT_TRUE(null.IsNull());
  // Null raises an error even for text, unlike the empty value, which converts to "".
  EXPECT_COM_ERROR(null.ToString(), com::vbErr::InvalidUseOfNull, "Invalid use of Null");
  EXPECT_COM_ERROR(null.ToDouble(), com::vbErr::InvalidUseOfNull, "Invalid use of Null");
}

TEST(VariantTest, ArraysAreSharedUntilChanged) {
  // The bounds come in pairs, lower and upper: rows 1 to 2 and columns 1 to 3. So (2, 3) is the
  // last cell and (3, 1) lies outside.
  com::Variant a(com::SafeArray(1, 2, 1, 3));
  a.MutableArray().At(2, 3) = "corner";
  com::Variant b = a;
  // b still shares the array of a at this point. MutableArray must give b a copy of its own before
  // the write, or the corner of a would change as well.
  b.MutableArray().At(2, 3) = "changed";
  EXPECT_EQ(a.Array().At(2, 3).ToString(), "corner");
  EXPECT_EQ(b.Array().At(2, 3).ToString(), "changed");
  EXPECT_EQ(a.Array().Count(1), 2);
  EXPECT_EQ(a.Array().UBound(2), 3);
  EXPECT_TRUE(a.Array().At(1, 1).IsEmpty());
  EXPECT_COM_ERROR_HAS(a.Array().At(3, 1), com::vbErr::SubscriptOutOfRange, "Subscript out of range");
}

TEST(VariantTest, CompareValuesOrdersAsCellsSort) {
  using com::CompareValues;
  // Empty is equivalent to the empty text and also to zero, although numbers sort before text;
  // being equivalent to the same value does not make two values equivalent.
  EXPECT_EQ(CompareValues(com::Variant(), com::Variant("")), std::weak_ordering::equivalent);
  EXPECT_EQ(CompareValues(com::Variant(), com::Variant(0)), std::weak_ordering::equivalent);
  // A Long and a Double are compared by value; as text, "10" would come before "2".
  EXPECT_EQ(CompareValues(com::Variant(2), com::Variant(10.0)), std::weak_ordering::less);
  EXPECT_EQ(CompareValues(com::Variant("B"), com::Variant("a")), std::weak_ordering::less) << "binary text order";
  EXPECT_EQ(CompareValues(com::Variant(99), com::Variant("1")), std::weak_ordering::less) << "numbers before text";
  EXPECT_EQ(CompareValues(com::Variant::Null(), com::Variant()), std::weak_ordering::less);
}

TEST(VariantTest, TextOfEveryLengthAroundThePayloadsRoom) {
  for (const size_t length : {0, 1, 14, 15, 16, 17, 64, 100000}) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::string text;
    // Every seventh byte is zero, starting with the first, so the text must be handled by its
    // length and not up to a terminator. At length 15 the last byte, at index 14, is zero too.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(i % 7 == 0 ? '\0' : 'a' + i % 26);
    auto source = std::make_unique<com::Variant>(text);
    EXPECT_EQ(source->Type(), com::VarType::String);
    EXPECT_EQ(*source->IfString(), text);
    EXPECT_EQ(source->ToString(), text);
    // a copy keeps its text when the value it was copied from is gone
    com::Variant copy = *source;
    source.reset();
    EXPECT_EQ(*copy.IfString(), text);
    const com::Variant moved = std::move(copy);
    EXPECT_TRUE(moved == com::Variant(text));
    EXPECT_FALSE(moved == com::Variant(text + "a"));
    // A text that is the beginning of another sorts before it, also when the extra letter carries
    // it over the limit, as from 15 to 16 bytes.
    EXPECT_EQ(com::CompareValues(moved, com::Variant(text + "a")), std::weak_ordering::less);
    EXPECT_EQ(com::CompareValues(com::Variant(text + "a"), moved), std::weak_ordering::greater);
  }
}

TEST(VariantTest, CopiesAndMovesBetweenEveryPairOfKinds) {
  const auto object = std::make_shared<Probe>();
  const auto kinds = OneOfEachKind(object);
  for (const auto& [targetName, target] : kinds) {
    for (const auto& [sourceName, source] : kinds) {
      SCOPED_TRACE(sourceName + " into " + targetName);
      // The value is filled with the target's kind first, so the assignment has to release an old
      // text block, object or array before the new kind takes its place. The 12 kinds make 144
      // pairs, including each kind onto itself.
      com::Variant copied = target;
      com::Variant from = source;
      copied = from;
      EXPECT_TRUE(copied == source);
      EXPECT_EQ(copied.TypeName(), source.TypeName());
      EXPECT_TRUE(from == source) << "the source of a copy is left as it was";

      com::Variant moved = target;
      moved = std::move(from);
      EXPECT_TRUE(moved == source);
      // what a value was moved from can be given a new value
      from = target;
      EXPECT_TRUE(from == target);

      // Construction by move is checked apart from assignment because there is no earlier content
      // to release.
      com::Variant constructed(std::move(moved));
      EXPECT_TRUE(constructed == source);
      EXPECT_EQ(com::CompareValues(constructed, source), std::weak_ordering::equivalent);
    }
  }
  // The two owners are the local variable and the Object entry in kinds. A count above 2 would
  // mean a leaked reference, one below 2 a reference released twice.
  EXPECT_EQ(object.use_count(), 2) << "every copy of the object reference is given back";
}

TEST(VariantTest, AValueAssignedToItselfStaysAsItWas) {
  const auto object = std::make_shared<Probe>();
  for (const auto& [name, value] : OneOfEachKind(object)) {
    SCOPED_TRACE(name);
    com::Variant v = value;
    com::Variant& alias = v;
    // The alias refers to v itself. An assignment that released its old content before taking the
    // new would lose the long text, the object or the array here.
    v = alias;
    EXPECT_TRUE(v == value);
    v = std::move(alias);
    EXPECT_TRUE(v == value);
  }
  // The list was a temporary of the loop and is gone, so only the local variable still owns the
  // object, unlike the count of 2 in the test before.
  EXPECT_EQ(object.use_count(), 1);
}

TEST(VariantTest, AMovedFromValueIsAnEmptyOneOfItsKind) {
  // as the standard text and reference types leave what they were moved from
  com::Variant text("a text too long for the payload");
  com::Variant object(std::make_shared<Probe>());
  com::Variant number(12);
  const com::Variant taken[] = {std::move(text), std::move(object), std::move(number)};
  EXPECT_EQ(taken[0].ToString(), "a text too long for the payload");
  // NOLINTBEGIN(bugprone-use-after-move): what is left after the move is the point here
  EXPECT_TRUE(text == com::Variant(""));
  // The reference was handed over, leaving an object value that refers to nothing. The Long on the
  // next line owns nothing that could be taken and keeps its 12.
  EXPECT_EQ(object.TypeName(), "Nothing");
  EXPECT_EQ(number.ToLong(), 12);
  // NOLINTEND(bugprone-use-after-move)
}

TEST(VariantTest, RefilledTextNeverChangesItsCopies) {
  // A reader refills one value row after row, short and long texts in turn, while every second
  // row is copied into an array: a long text is refilled in place only while no copy shares it.
  const std::vector<std::string> rows = {"",
                                         "abc",
                                         std::string(15, 'x'),
                                         std::string(16, 'y'),
                                         "a much longer text than fits in the payload",
                                         std::string(40, 'z'),
                                         std::string(20, 'w'),
                                         "short",
                                         "",
                                         std::string(16, 'v'),
                                         std::string(17, 'u'),
                                         "tiny"};
  // Starts as a Long, so the first refill also has to change the kind.
  com::Variant reader = 7;
  std::vector<std::pair<com::Variant, std::string>> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    reader.AssignText(rows[i]);
    EXPECT_EQ(*reader.IfString(), rows[i]);
    EXPECT_TRUE(reader == com::Variant(rows[i]));
    EXPECT_EQ(com::CompareValues(reader, com::Variant(rows[i])), std::weak_ordering::equivalent);
    // Rows 1, 3, 5, 7, 9 and 11 are kept. The 16 letters of row 3 are then shared with the copy,
    // so row 4 must not overwrite them; row 4 is not kept, so the 40 letters of row 5 may go into
    // its block.
    if (i % 2 == 1) kept.emplace_back(reader, rows[i]);
  }
  // Checked only after the last refill, so that damage done by a later row to an earlier copy is
  // found.
  for (const auto& [value, text] : kept) EXPECT_EQ(*value.IfString(), text);
}

TEST(VariantTest, TextIsRefilledFromAViewOfItsOwn) {
  struct Case {
    size_t length;
    size_t from;
    bool shared;  // a copy shares the text while it is refilled
  } cases[] = {
      {10, 2, false},   // within the payload
      {40, 3, false},   // a long text moved down in its own block
      {40, 30, false},  // down to a short one
      {40, 3, true},    // a shared block is left to its copy
      {40, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " from " + std::to_string(c.from) + (c.shared ? " shared" : ""));
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    com::Variant v(text);
    // When nothing is to be shared this is an empty value, and v remains the only owner of its
    // text.
    const com::Variant copy = c.shared ? v : com::Variant();
    // The new text lies inside the one being replaced. From 3 in 40 bytes, 37 bytes move down over
    // themselves, so the copy must allow overlap. From 30, the last 10 fit into the payload, and
    // the block must not be released before they are read.
    v.AssignText(v.IfString()->substr(c.from));
    EXPECT_EQ(*v.IfString(), text.substr(c.from));
    if (c.shared) {
      EXPECT_EQ(*copy.IfString(), text);
    }
  }
}

TEST(VariantTest, IfStringReadsLikeAPointer) {
  const com::Variant text("abc");
  const com::Variant number(1.5);
  EXPECT_TRUE(text.IfString() != nullptr);
  EXPECT_EQ(text.IfString()->size(), 3U);
  // Both ways of asking must work, the comparison with nullptr and the plain test as a condition.
  // They tell whether the value is a text, not whether that text has any characters.
  EXPECT_TRUE(number.IfString() == nullptr);
  EXPECT_FALSE(number.IfString());
  EXPECT_TRUE(com::Variant("").IfString()) << "the empty text is a text";
}

}  // namespace
