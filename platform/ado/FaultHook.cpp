/*
 * Numbers the database calls reported to it and, as an environment variable directs, logs them,
 * stops the process at one or makes them fail with a provider error. The variable is parsed once
 * per process into a Plan that later calls share. Count needs the variable to be set, because
 * ReadPlan is given what getenv returns; Armed tells whether it is, and has to be asked first. The
 * code is built only when PRICESHEET_ADO_FAULT_HOOK is nonzero.
 */
#include "platform/ado/FaultHook.h"

#if PRICESHEET_ADO_FAULT_HOOK

#include <signal.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ado/Provider.h"

namespace ado::detail {
namespace {

constexpr const char* kVariable = "PRICESHEET_ADO_FAULT";
constexpr size_t kLoggedStatement = 160;

// Call numbers start at 1, so 0 in failAt or stopAt means that the action is off.
struct Plan {
  std::string logPath;
  int64_t failAt = 0;
  bool failAfter = false;  // "fail:N-": call N and every call after it fail, as when the link is gone
  int64_t stopAt = 0;
  std::string error;  // what is wrong with the variable; every call fails with it
};

// The whole text has to be a number of at least 1: "", "0", "12x" and a number too large for
// int64_t give nothing.
std::optional<int64_t> CallNumber(std::string_view text) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

// "log:/tmp/x,fail:3-" sets logPath to /tmp/x, failAt to 3 and failAfter to true. Items end at a
// comma, so a path cannot hold one, but it may hold colons, as only the first divides. The first
// wrong item ends the reading.
Plan ReadPlan(std::string_view text) {
  Plan plan;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t colon = item.find(':');
    const std::string_view key = item.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    const bool onward = value.ends_with('-');
    const auto number = CallNumber(onward ? value.substr(0, value.size() - 1) : value);
    if (key == "log" && !value.empty()) {
      plan.logPath = value;
    } else if (key == "fail" && number) {
      plan.failAt = *number;
      plan.failAfter = onward;
    } else if (key == "stop" && number && !onward) {
      plan.stopAt = *number;
    } else {
      plan.error =
          std::string(kVariable) + ": \"" + std::string(item) + "\" is not log:PATH, fail:N, fail:N- or stop:N";
      return plan;
    }
  }
  return plan;
}

const Plan& CurrentPlan() {
  static const Plan plan = ReadPlan(std::getenv(kVariable));
  return plan;
}

bool Fails(const Plan& plan, int64_t n) {
  return plan.failAt != 0 && (n == plan.failAt || (plan.failAfter && n > plan.failAt));
}

void Log(const Plan& plan, int64_t n, std::string_view provider, std::string_view call, std::string_view statement) {
  if (plan.logPath.empty()) return;
  std::string line = std::to_string(n) + "\t" + std::string(provider) + "\t" + std::string(call) + "\t";
  // Tabs and line breaks become spaces, so that a call stays one line with its columns intact.
  for (char c : statement.substr(0, kLoggedStatement)) line += c == '\n' || c == '\t' ? ' ' : c;
  line += Fails(plan, n) ? "\tfailed\n" : "\n";
  // Opened for each line: a run that is killed or stopped keeps every call it made.
  if (FILE* file = std::fopen(plan.logPath.c_str(), "a")) {
    std::fputs(line.c_str(), file);
    std::fclose(file);
  }
}

}  // namespace

bool FaultHook::Armed() {
  static const bool armed = std::getenv(kVariable) != nullptr;
  return armed;
}

void FaultHook::Count(std::string_view provider, std::string_view call, std::string_view statement) {
  // One counter for the whole process, shared by all connections and threads.
  static std::atomic<int64_t> calls{0};
  const Plan& plan = CurrentPlan();
  // Thrown before counting, so a misspelt variable shows at the first call instead of being
  // ignored.
  if (!plan.error.empty()) ThrowProviderError(std::string(provider), plan.error);
  const int64_t n = ++calls;
  // Logged before the stop and the failure, so the line is there for both. With "stop:5,fail:5"
  // call 5 is logged as failed, the process stops, and the error is thrown once it is continued.
  Log(plan, n, provider, call, statement);
  if (n == plan.stopAt) ::raise(SIGSTOP);
  if (Fails(plan, n)) {
    // An opening names what it opens in its message: it has no statement.
    const bool open = call == "Open";
    ThrowProviderError(std::string(provider),
                       "injected fault at database call " + std::to_string(n) + " (" + std::string(call) +
                           (open ? " " + std::string(statement) : std::string()) + ")",
                       open ? std::string() : std::string(statement));
  }
}

}  // namespace ado::detail

#endif  // PRICESHEET_ADO_FAULT_HOOK
