#pragma once
// Checks that a statement fails with a given error number and a description, as EXPECT_THROW
// does for the type alone.

#include <gtest/gtest.h>

#include <string>

#include "platform/com/Error.h"

// The statement fails with that number, and check(description) holds of its description.
#define EXPECT_COM_ERROR_THAT(statement, number, check)                           \
  do {                                                                            \
    try {                                                                         \
      statement;                                                                  \
      ADD_FAILURE() << "Expected " #statement " to fail with error " << (number); \
    } catch (const com::Error& comError_) {                                       \
      EXPECT_EQ(comError_.Number(), (number)) << comError_.Description();         \
      check(comError_.Description());                                             \
    }                                                                             \
  } while (false)

// The description is exactly that text.
#define EXPECT_COM_ERROR(statement, number, description) \
  EXPECT_COM_ERROR_THAT(statement, number,               \
                        [&](const std::string& text_) { EXPECT_EQ(text_, std::string(description)); })

// The description contains that text.
#define EXPECT_COM_ERROR_HAS(statement, number, part) \
  EXPECT_COM_ERROR_THAT(statement, number,            \
                        [&](const std::string& text_) { EXPECT_NE(text_.find(part), std::string::npos) << text_; })
