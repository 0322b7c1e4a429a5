#pragma once
// Comparing the exact text a part writes: on a mismatch the message shows both texts from the
// first byte that differs, so that a long part does not hide where it went wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

inline ::testing::AssertionResult SameText(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const size_t at = static_cast<size_t>(e - expected.begin());
  const size_t from = at > 20 ? at - 20 : 0;
  auto excerpt = [&](std::string_view text) {
    std::string shown(text.substr(std::min(from, text.size()), 160));
    return (from > 0 ? "..." : "") + shown + (from + 160 < text.size() ? "..." : "");
  };
  (void)a;
  return ::testing::AssertionFailure() << "the texts differ at byte " << at << " (of " << expected.size() << " and "
                                       << actual.size() << ")\n  expected: " << excerpt(expected)
                                       << "\n  actual:   " << excerpt(actual);
}

// Two packages hold the same parts in the same order with the same bytes.
inline ::testing::AssertionResult SamePackage(const std::vector<std::pair<std::string, std::string>>& expected,
                                              const std::vector<std::pair<std::string, std::string>>& actual) {
  std::string names[2];
  for (const auto& [name, bytes] : expected) names[0] += name + " ";
  for (const auto& [name, bytes] : actual) names[1] += name + " ";
  if (names[0] != names[1]) {
    return ::testing::AssertionFailure() << "the parts differ\n  expected: " << names[0]
                                         << "\n  actual:   " << names[1];
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    if (auto same = SameText(expected[i].second, actual[i].second); !same) {
      return ::testing::AssertionFailure() << "part " << expected[i].first << ": " << same.message();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
