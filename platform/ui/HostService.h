#pragma once
// The choice the host program makes for its ui service: the terminal when a person can answer
// (standard input is a terminal and --no-input was not given), else the scripted service with
// the answers of the command line and of the script files.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Service.h"

namespace ui {

struct HostServiceOptions {
  bool noInput = false;                            // --no-input
  std::vector<std::string> answers;                // each --answer, in order
  std::vector<std::filesystem::path> scriptFiles;  // each --script, after the answers
};

// Makes the service and installs it as the current one (SetCurrent). Answers given while the
// terminal is chosen are played first, then the person is asked. Fails naming the flag, file or
// line of an answer that cannot be read.
std::shared_ptr<Service> InstallHostService(const HostServiceOptions& options);

}  // namespace ui
