#pragma once
// Timing for the benchmarks: runs of two subjects alternate, the median of each is kept, and the
// verdict is printed last as "RATIO <name> <value> <target>" lines that anyone can read.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Median of the times of a function, in seconds.
inline double Median(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const size_t n = seconds.size();
  return n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
}

inline double SecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct MedianPair {
  double subject;
  double baseline;
};

// Runs subject and baseline in turn `rounds` times (at least 5), so that a slow spell of the
// machine falls on both.
inline MedianPair Alternate(int rounds, const std::function<void()>& subject, const std::function<void()>& baseline) {
  std::vector<double> a, b;
  for (int i = 0; i < std::max(rounds, 5); ++i) {
    a.push_back(SecondsOf(subject));
    b.push_back(SecondsOf(baseline));
  }
  return {Median(a), Median(b)};
}

struct Ratio {
  std::string name;
  double value;
  double target;
};

// Prints the verdict lines; the exit status says whether every ratio met its target.
inline int PrintRatios(const std::vector<Ratio>& ratios) {
  int failed = 0;
  for (const Ratio& r : ratios) {
    std::printf("RATIO %s %.3f %g\n", r.name.c_str(), r.value, r.target);
    if (!(r.value <= r.target)) ++failed;
  }
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

}  // namespace bench
