#pragma once
// What every command of the host program shares: the options common to all commands and the
// outcome of the run.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

struct HostContext {
  std::string home;                  // --home: the settings home for this run
  bool noInput = false;              // --no-input: never ask at the terminal
  std::vector<std::string> answers;  // --answer: answers given in advance, in order
  std::vector<std::string> scripts;  // --script: files of answers

  // Applies the common options before a command runs: the settings home, the short date form
  // and the ui service (the terminal when a person can answer, else the scripted answers).
  void Prepare() const;
};

// Adds one command (with its options and its action) to the program.
using CommandAdder = std::function<void(CLI::App& app, HostContext& context)>;

// Every command of the program, in the order --help lists them.
const std::vector<CommandAdder>& Commands();

// Runs the program; returns its exit status: 0 success, 1 the work failed or reported an
// error, 2 the command line was wrong.
int RunHost(int argc, char** argv);

// Masks what must never be shown: the value of a setting named like a password, an access key
// or a secret, and the password inside a connection string.
std::string MaskSecret(std::string_view name, std::string_view value);

}  // namespace host
