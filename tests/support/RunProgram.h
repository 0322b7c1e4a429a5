#pragma once
// Runs a program with arguments and collects its exit status and output, for tests that drive
// the host program as a person or a script would.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

inline std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

inline RunResult Run(const std::vector<std::string>& argv, const std::string& input = "") {
  std::string command;
  for (const auto& a : argv) command += ShellQuote(a) + " ";
  command += "2>&1 <" + (input.empty() ? std::string("/dev/null") : ShellQuote(input));
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace testsupport
