#pragma once
// The shape of an error's trail, as the engine's trapped procedures build it in the error's
// source: the first line is "Line No.: <n> " once for each numbered procedure passed (outermost
// first), then the first failure's own source; each procedure adds one context line
// "<Procedure> of Class Module <Module>[ Line#:<n>]" (or "of Form"), innermost first.
//
// Tests check the procedures passed and that the numbers agree, not which statement number a
// procedure happens to give a call: that numbering is the code's own and changes with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ErrorTrail {
  std::vector<int> prefixNumbers;       // of the first line's "Line No.: " prefixes, outermost first
  std::string origin;                   // the first failure's own source; empty when it had none
  std::vector<std::string> procedures;  // "Module.Procedure", innermost first
  std::vector<int> lineNumbers;         // each context line's statement number; 0 when unnumbered
};

namespace detail {

inline bool ParseContext(std::string_view line, ErrorTrail& trail) {
  for (std::string_view kind : {" of Class Module ", " of Form "}) {
    const size_t at = line.find(kind);
    if (at == std::string_view::npos || at == 0) continue;
    std::string_view module = line.substr(at + kind.size());
    int number = 0;
    if (const size_t hash = module.find(" Line#:"); hash != std::string_view::npos) {
      const std::string_view digits = module.substr(hash + 7);
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      if (ec != std::errc() || end != digits.data() + digits.size() || number <= 0) return false;
      module = module.substr(0, hash);
    }
    if (module.empty() || module.find(' ') != std::string_view::npos) return false;
    trail.procedures.push_back(std::string(module) + "." + std::string(line.substr(0, at)));
    trail.lineNumbers.push_back(number);
    return true;
  }
  return false;
}

}  // namespace detail

inline ErrorTrail ParseErrorTrail(std::string_view source) {
  ErrorTrail trail;
  std::vector<std::string_view> lines;
  for (size_t from = 0;;) {
    const size_t cut = source.find("\r\n", from);
    lines.push_back(source.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
    if (cut == std::string_view::npos) break;
    from = cut + 2;
  }
  std::string_view first = lines.front();
  constexpr std::string_view kPrefix = "Line No.: ";
  while (first.starts_with(kPrefix)) {
    first.remove_prefix(kPrefix.size());
    int number = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), number);
    if (ec != std::errc()) break;
    trail.prefixNumbers.push_back(number);
    first.remove_prefix(static_cast<size_t>(end - first.data()));
    if (first.starts_with(' ')) first.remove_prefix(1);
  }
  // A blank first source leaves the innermost context line as the first line.
  if (!detail::ParseContext(first, trail)) trail.origin = first;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!detail::ParseContext(lines[i], trail))
      trail.procedures.push_back("(not a context line) " + std::string(lines[i]));
  }
  return trail;
}

// Whether the source is a well-formed trail from the origin through the procedures (innermost
// first): each numbered procedure left one "Line No.:" prefix, the prefixes give the same
// numbers as the context lines, and the numbered ones are positive.
inline ::testing::AssertionResult HasTrail(const std::string& source, const std::string& origin,
                                           const std::vector<std::string>& procedures) {
  const ErrorTrail trail = ParseErrorTrail(source);
  std::ostringstream why;
  if (trail.origin != origin) why << "the first source is \"" << trail.origin << "\", not \"" << origin << "\"; ";
  if (trail.procedures != procedures) {
    why << "the procedures are";
    for (const auto& p : trail.procedures) why << " " << p;
    why << "; ";
  }
  std::vector<int> numbered;
  std::copy_if(trail.lineNumbers.rbegin(), trail.lineNumbers.rend(), std::back_inserter(numbered),
               [](int n) { return n != 0; });
  if (numbered != trail.prefixNumbers) why << "the \"Line No.:\" prefixes do not match the context lines' numbers; ";
  if (why.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why.str() << "in\n" << source;
}

}  // namespace testsupport
