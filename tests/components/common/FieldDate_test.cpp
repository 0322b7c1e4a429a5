/*
 * Checks when text counts as blank and how database values turn into dates: null, empty and empty
 * text give the zero date, while a value that is no date raises a type mismatch.
 */
#include "components/common/FieldDate.h"

#include <gtest/gtest.h>

#include "components/common/IsBlank.h"
#include "tests/support/ErrorMatchers.h"

namespace {

TEST(IsBlankTest, EmptyAndInvisibleTextIsBlank) {
  for (const char* blank : {"", " ", "\t \r\n"}) EXPECT_TRUE(common::IsBlank(blank)) << '"' << blank << '"';
  for (const char* text : {"a", " 0 ", ".", "\t\r\n x"}) EXPECT_FALSE(common::IsBlank(text)) << text;
}

TEST(FieldDateTest, DatabaseValuesAsDates) {
  const com::Date day = com::Date::FromYmd(2014, 1, 31);
  EXPECT_TRUE(common::FieldDate(com::Variant::Null()).IsZero());
  EXPECT_TRUE(common::FieldDate(com::Variant()).IsZero());
  EXPECT_TRUE(common::FieldDate(com::Variant("")).IsZero());
  EXPECT_EQ(common::FieldDate(com::Variant(day)), day);
  EXPECT_EQ(common::FieldDate(com::Variant("2014-01-31")), day);
  // A midnight time part is accepted and gives the same day.
  EXPECT_EQ(common::FieldDate(com::Variant("2014-01-31 00:00:00")), day);
  EXPECT_COM_ERROR(common::FieldDate(com::Variant("31 Jan")), com::vbErr::TypeMismatch,
                   "Type mismatch: the database value \"31 Jan\" is not a date");
  // The message quotes a text value but names only the type of a number, so 3.5 appears as Double.
  EXPECT_COM_ERROR(common::FieldDate(com::Variant(3.5)), com::vbErr::TypeMismatch,
                   "Type mismatch: the database value Double is not a date");
}

}  // namespace
