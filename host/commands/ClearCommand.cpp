// pricesheet clear BOOK [--yes]: the data of every price-list range of a sheet, cleared.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"

namespace host {
namespace {

struct ClearOptions {
  WorkbookOptions workbook;
  // Off by default, so that clearing needs either this flag or an answer to the question.
  bool yes = false;
};

}  // namespace

void AddClearCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<ClearOptions>();
  auto* cmd = app.add_subcommand("clear", "Clear the data of all price-list ranges of a sheet (Clear All)");
  AddWorkbookOptions(*cmd, context, options->workbook);
  cmd->add_flag("--yes", options->yes, "Answer OK to \"Confirm cleardown of data on sheet?\"");
  cmd->footer(
      "Without --yes the confirmation is asked at the terminal; without a terminal it stays\n"
      "unanswered, which is an error, and the file is not touched.\n\n"
      "Example:\n  pricesheet clear prices.xlsx --sheet Prices --yes");
  cmd->callback([&context, options]() {
    std::vector<std::string> first;
    // The answer is tied to the text of the question, so it must stay the same as the question
    // asked; a different question is not confirmed by it.
    if (options->yes) first.emplace_back("message \"Confirm cleardown of data on sheet?\" = OK");
    // The session receives the answer before the click, because the question comes up while Clear
    // All is being handled.
    WorkbookSession session(context, options->workbook, first);
    session.Click("Clear All");
    // Success is claimed only after a save. Otherwise reported errors go to standard error, and a
    // run without any, where the sheet simply did not change, ends with the plain message below.
    if (session.SaveIfChanged()) {
      std::printf("cleared the price-list data of sheet %s in %s\n", session.SheetName().c_str(),
                  options->workbook.book.c_str());
    } else if (common::ErrorReport::ReportCount() > 0) {
      std::fprintf(stderr, "pricesheet: %s was not changed\n", options->workbook.book.c_str());
    } else {
      std::printf("nothing was cleared\n");
    }
  });
}

}  // namespace host
