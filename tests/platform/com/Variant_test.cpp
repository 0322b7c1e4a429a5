#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/ErrorMatchers.h"

namespace {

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
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text) << c.value.TypeName();
}

TEST(VariantTest, NumberTextIsTheValueAt15SignificantDigits) {
  // Random values of every size, small and large exponents of either sign: the text reads back
  // as the value rounded to 15 digits by the C library, and never in exponent form.
  std::mt19937_64 random(15);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int i = 0; i < 20000; ++i) {
    const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
    char rounded[40];
    std::snprintf(rounded, sizeof rounded, "%.14e", value);
    const std::string text = com::FormatNumber(value);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(rounded, nullptr)) << rounded << " as " << text;
  }
}

TEST(VariantTest, NumbersFromText) {
  EXPECT_DOUBLE_EQ(com::Variant(" 12.5 ").ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(com::Variant("-3e2").ToDouble(), -300);
  EXPECT_DOUBLE_EQ(com::Variant(true).ToDouble(), -1);
  EXPECT_EQ(com::Variant("2.5").ToLong(), 2) << "halves round to even";
  EXPECT_EQ(com::Variant(3.5).ToLong(), 4);
  EXPECT_COM_ERROR(com::Variant("12 apples").ToDouble(), com::vbErr::TypeMismatch,
                   "Type mismatch: String (\"12 apples\") is not a number");
  EXPECT_COM_ERROR_HAS(com::Variant("").ToDouble(), com::vbErr::TypeMismatch, "Type mismatch");
  EXPECT_COM_ERROR_HAS(com::Variant(1e12).ToLong(), com::vbErr::Overflow, "Overflow");
}

TEST(VariantTest, BooleansFromValues) {
  EXPECT_TRUE(com::Variant("true").ToBool());
  EXPECT_FALSE(com::Variant("FALSE").ToBool());
  EXPECT_TRUE(com::Variant("-1").ToBool());
  EXPECT_FALSE(com::Variant(0.0).ToBool());
  EXPECT_FALSE(com::Variant().ToBool());
  EXPECT_COM_ERROR_HAS(com::Variant("yes").ToBool(), com::vbErr::TypeMismatch, "not a Boolean");
}

TEST(VariantTest, DatesFromText) {
  EXPECT_EQ(com::Variant("2014-01-31").ToDate(), com::Date::FromYmd(2014, 1, 31));
  EXPECT_EQ(com::Variant("31/01/2014").ToDate(), com::Date::FromYmd(2014, 1, 31)) << "the short date form";
  EXPECT_EQ(com::Variant(41670.0).ToDate().ToIso(), "2014-01-31");
  EXPECT_COM_ERROR_HAS(com::Variant("2014-02-30").ToDate(), com::vbErr::TypeMismatch, "not a date");
}

TEST(VariantTest, NullIsNoValue) {
  const com::Variant null = com::Variant::Null();
  EXPECT_TRUE(null.IsNull());
  EXPECT_COM_ERROR(null.ToString(), com::vbErr::InvalidUseOfNull, "Invalid use of Null");
  EXPECT_COM_ERROR(null.ToDouble(), com::vbErr::InvalidUseOfNull, "Invalid use of Null");
}

TEST(VariantTest, ArraysAreSharedUntilChanged) {
  com::Variant a(com::SafeArray(1, 2, 1, 3));
  a.MutableArray().At(2, 3) = "corner";
  com::Variant b = a;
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
  EXPECT_EQ(CompareValues(com::Variant(), com::Variant("")), std::weak_ordering::equivalent);
  EXPECT_EQ(CompareValues(com::Variant(), com::Variant(0)), std::weak_ordering::equivalent);
  EXPECT_EQ(CompareValues(com::Variant(2), com::Variant(10.0)), std::weak_ordering::less);
  EXPECT_EQ(CompareValues(com::Variant("B"), com::Variant("a")), std::weak_ordering::less) << "binary text order";
  EXPECT_EQ(CompareValues(com::Variant(99), com::Variant("1")), std::weak_ordering::less) << "numbers before text";
  EXPECT_EQ(CompareValues(com::Variant::Null(), com::Variant()), std::weak_ordering::less);
}

}  // namespace
