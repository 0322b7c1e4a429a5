// pricesheet check BOOK: whether the ranges placed on a sheet form complete price lists.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"
#include "platform/com/Dispatch.h"

namespace host {

void AddCheckCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<WorkbookOptions>();
  auto* cmd = app.add_subcommand("check", "Check that the ranges of a sheet form complete price lists");
  AddWorkbookOptions(*cmd, context, *options, /*withErp=*/false);  // the check needs no ERP
  cmd->footer(
      "Exit status 0 when they do; otherwise the first incomplete list is named and the status\n"
      "is 1. The workbook is only read.\n\nExample:\n  pricesheet check prices.xlsx --sheet Prices");
  cmd->callback([&context, options]() {
    WorkbookSession session(context, *options);
    // A name another program shows as present but that no range can be made of counts as not
    // placed: say which and why, whatever the validation finds.
    const auto sayUnusable = [&session] {
      std::istringstream lines(session.Facade()->Call("UnusableRanges").ToString());
      for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        std::fprintf(stderr, "pricesheet: the range %s cannot be used: %s; it counts as not placed\n",
                     line.substr(0, colon).c_str(), line.substr(colon + 2).c_str());
      }
    };
    try {
      // a failure reaches the program as the validation's own message
      session.Facade()->Call("ValidateRanges", {com::Variant::Nothing()});
    } catch (...) {
      sayUnusable();
      throw;
    }
    sayUnusable();
    std::printf("the ranges of sheet %s form complete price lists\n", session.SheetName().c_str());
  });
}

}  // namespace host
