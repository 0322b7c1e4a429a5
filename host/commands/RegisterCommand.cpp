// pricesheet register LIBRARY...: the self-registration of libraries that offer classes.

#include <CLI/CLI.hpp>

#include <cstdio>

#include "host/HostContext.h"
#include "platform/com/ClassRegistry.h"

namespace host {

void AddRegisterCommand(CLI::App& app, HostContext& context) {
  auto* cmd = app.add_subcommand("register", "Register the classes of shared libraries in the settings store");
  cmd->footer(
      "Each library names its classes (ProgIDs) and their factories itself; afterwards any\n"
      "client can create them by ProgID.\n\nExample:\n  pricesheet register build/lib/OrvPriceListEx.so");
  auto libraries = std::make_shared<std::vector<std::string>>();
  // The paths are checked while the command line is parsed, so one missing file stops the command
  // before a single library is registered.
  cmd->add_option("LIBRARY", *libraries, "Shared library files")->required()->check(CLI::ExistingFile);
  cmd->callback([&context, libraries]() {
    context.Prepare();
    for (const std::string& library : *libraries) {
      // Libraries are registered in the order given, each reported once it is done. An exception
      // ends the loop, and those already reported stay registered.
      com::ClassRegistry::RegisterServer(library);
      std::printf("registered %s\n", library.c_str());
    }
  });
}

}  // namespace host
