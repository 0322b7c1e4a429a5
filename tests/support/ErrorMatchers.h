#pragma once
// Checks that a statement fails with a given error number and a description, as EXPECT_THROW
// does for the type alone.

#include <gtest/gtest.h>

#include <string>

#include "platform/com/Error.h"

#define EXPECT_COM_ERROR(statement, number, description)                          \
  do {                                                                            \
    try {                                                                         \
      statement;                                                                  \
      ADD_FAILURE() << "Expected " #statement " to fail with error " << (number); \
    } catch (const com::Error& comError_) {                                       \
      EXPECT_EQ(comError_.Number(), (number)) << comError_.Description();         \
      EXPECT_EQ(comError_.Description(), std::string(description));               \
    }                                                                             \
  } while (false)

// The same, checking only that the description contains a text.
#define EXPECT_COM_ERROR_HAS(statement, number, part)                                              \
  do {                                                                                             \
    try {                                                                                          \
      statement;                                                                                   \
      ADD_FAILURE() << "Expected " #statement " to fail with error " << (number);                  \
    } catch (const com::Error& comError_) {                                                        \
      EXPECT_EQ(comError_.Number(), (number)) << comError_.Description();                          \
      EXPECT_NE(comError_.Description().find(part), std::string::npos) << comError_.Description(); \
    }                                                                                              \
  } while (false)
