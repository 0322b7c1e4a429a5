// Built as a program of its own: it replaces the global operator new so that one chosen
// allocation fails, which no other test should run under.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "tests/support/Probe.h"

namespace {
bool g_bFailNext = false;
}  // namespace

// The replacement allocates with malloc and frees with free, which the compiler cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (g_bFailNext) {
    g_bFailNext = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using testsupport::Probe;

// Whether the operation failed for want of memory at its first allocation.
template <class Operation>
bool FailsAtItsFirstAllocation(Operation operation) {
  g_bFailNext = true;
  try {
    operation();
  } catch (const std::bad_alloc&) {
    return !g_bFailNext;
  }
  g_bFailNext = false;
  return false;
}

TEST(VariantAllocationTest, AFailedAllocationLeavesTheValueAsItWas) {
  const auto object = std::make_shared<Probe>();
  const std::string longText(40, 'x');
  const std::string longerText(80, 'y');
  const std::vector<std::pair<std::string, com::Variant>> targets = {
      {"Empty", com::Variant()},        {"Long", 12},
      {"short text", "short"},          {"long text", "a text too long for the payload, held alone"},
      {"Object", com::Variant(object)},
  };
  const com::Variant objectValue(std::make_shared<Probe>());
  const com::Variant arrayValue(com::SafeArray(0, 1, 0, 1));
  for (const auto& [name, original] : targets) {
    SCOPED_TRACE(name);
    com::Variant target;
    target.AssignText("a different long text, its block made here");  // held alone, too small
    target = original;
    EXPECT_TRUE(FailsAtItsFirstAllocation([&] { target.AssignText(longerText); }));
    EXPECT_TRUE(target == original);
    EXPECT_TRUE(FailsAtItsFirstAllocation([&] { target = objectValue; }));
    EXPECT_TRUE(target == original);
    EXPECT_TRUE(FailsAtItsFirstAllocation([&] { target = arrayValue; }));
    EXPECT_TRUE(target == original);
    EXPECT_EQ(target.TypeName(), original.TypeName());
    if (original.IsString()) {
      EXPECT_EQ(*target.IfString(), *original.IfString());
    }
    // and the next try, with memory to be had, succeeds
    target.AssignText(longText);
    EXPECT_EQ(*target.IfString(), longText);
  }
  EXPECT_EQ(object.use_count(), 2);
}

}  // namespace
