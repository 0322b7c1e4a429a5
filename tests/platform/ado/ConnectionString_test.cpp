/*
 * Checks how a connection string is split into keys and values, written back as text, shown with
 * its password masked, and refused when malformed. No database is opened. The error cases also
 * check what a message must not reveal.
 */
#include "platform/ado/ConnectionString.h"

#include <gtest/gtest.h>

#include "platform/ado/AdoConstants.h"
#include "tests/support/ErrorMatchers.h"

namespace {

TEST(ConnectionString, ParsesKeysWithoutRegardToCaseAndQuotedValues) {
  // Spaces around keys and values are dropped. Quotes let a value contain ";", a doubled quote
  // inside them stands for one, and only the first "=" separates, so "p=w" stays whole.
  const auto cs = ado::ConnectionString::Parse(
      "Provider=PostgreSQL; host = /run/pg ;Database=\"a;b\";User ID='o''neil';Password=p=w;");
  EXPECT_EQ(cs.Get("PROVIDER"), "PostgreSQL");
  EXPECT_EQ(cs.Get("Host"), "/run/pg");
  EXPECT_EQ(cs.Get("database"), "a;b");
  EXPECT_EQ(cs.Get("user id"), "o'neil");
  EXPECT_EQ(cs.Get("Password"), "p=w");
  EXPECT_EQ(cs.Get("Port"), std::nullopt);
  // The full text reads back to the same values.
  const auto again = ado::ConnectionString::Parse(cs.Text());
  EXPECT_EQ(again.Parts(), cs.Parts());
}

TEST(ConnectionString, MaskedHidesPasswordAndPwd) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // The mask is eight stars whatever the length, so neither the seven letters of "hunter2" nor the
  // three characters of "a;b" can be counted from it. The key stays as it was written.
  const Case cases[] = {
      {"Provider=PostgreSQL;Password=hunter2;Host=h", "Provider=PostgreSQL;Password=********;Host=h"},
      {"Provider=PostgreSQL;pwd=\"a;b\"", "Provider=PostgreSQL;pwd=********"},
      {"Provider=SQLite;Data Source=x.db", "Provider=SQLite;Data Source=x.db"},
  };
  for (const Case& c : cases) EXPECT_EQ(ado::ConnectionString::Parse(c.text).Masked(), c.masked) << c.text;
}

TEST(ConnectionString, RefusesMalformedText) {
  EXPECT_COM_ERROR_HAS(ado::ConnectionString::Parse("Provider=SQLite;junk"), ado::adErr::InvalidArgument,
                       "\"junk\" has no \"=\"");
  // The missing quote is an error; the rest of the text is not quietly taken as the value.
  EXPECT_COM_ERROR_HAS(ado::ConnectionString::Parse("Password=\"open"), ado::adErr::InvalidArgument,
                       "no closing quote");
  EXPECT_COM_ERROR_HAS(ado::ConnectionString::Parse("=x"), ado::adErr::InvalidArgument, "without a key");
  // A password with an unquoted ";" is refused without showing the piece after the ";".
  for (const char* text : {"Provider=PostgreSQL;Password=se;cret7;Host=h", "pwd = se ; cret7"}) {
    try {
      ado::ConnectionString::Parse(text);
      ADD_FAILURE() << text << ": parsed";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.Number(), ado::adErr::InvalidArgument) << text;
      EXPECT_EQ(e.Description().find("cret7"), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("has no \"=\""), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
