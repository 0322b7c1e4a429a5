// pricesheet admin BOOK [--layout sop=N,pop=M,rows=R] [--remove NAME]... [--place NAME=ADDRESS]...:
// the range administration of a sheet.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <regex>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"

namespace host {
namespace {

struct AdminOptions {
  WorkbookOptions workbook;
  std::vector<std::string> place;
  std::vector<std::string> remove;
  std::string layout;
};

// A word of an administration answer, quoted when it holds a blank, ";" or a quote.
std::string Word(const std::string& text) {
  if (!text.empty() && text.find_first_of(" ;\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The administration's answer made of the options: the layout first, then the removals, then
// the placements, then finish.
std::string AdministrationAnswer(const AdminOptions& options) {
  std::string actions;
  if (!options.layout.empty()) {
    static const std::regex form(R"(\s*sop\s*=\s*(\d+)\s*,\s*pop\s*=\s*(\d+)\s*,\s*rows\s*=\s*(\d+)\s*)",
                                 std::regex::icase);
    std::smatch m;
    if (!std::regex_match(options.layout, m, form)) {
      throw CLI::ValidationError("--layout", "\"" + options.layout + "\" is not sop=N,pop=M,rows=R");
    }
    actions += "layout " + m[1].str() + " " + m[2].str() + " " + m[3].str() + "; ";
  }
  for (const auto& name : options.remove) actions += "remove " + Word(name) + "; ";
  for (const auto& placement : options.place) {
    const size_t eq = placement.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == placement.size()) {
      throw CLI::ValidationError("--place", "\"" + placement + "\" is not NAME=ADDRESS");
    }
    actions += "place " + Word(placement.substr(0, eq)) + " " + Word(placement.substr(eq + 1)) + "; ";
  }
  return actions + "finish";
}

}  // namespace

void AddAdminCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<AdminOptions>();
  auto* cmd = app.add_subcommand("admin", "Place and remove the price-list ranges of a sheet");
  AddWorkbookOptions(*cmd, context, options->workbook);
  cmd->add_option("--layout", options->layout, "Lay out a standard sheet: N sales and M purchase lists, R rows")
      ->type_name("sop=N,pop=M,rows=R");
  cmd->add_option("--remove", options->remove, "Remove a placed range")->type_name("NAME");
  cmd->add_option("--place", options->place, "Place a range at an address of the sheet")->type_name("NAME=ADDRESS");
  cmd->footer(
      "The layout comes first, then the removals, then the placements; the ranges are then checked\n"
      "(a sheet whose lists are incomplete is not saved). Without any of these options the\n"
      "administration asks at the terminal, or takes --answer 'admin * = ...'.\n\n"
      "Examples:\n"
      "  pricesheet admin prices.xlsx --layout sop=2,pop=1,rows=200\n"
      "  pricesheet admin prices.xlsx --place sop_price_list01=H1 --remove pop_supplier02");
  cmd->callback([&context, options]() {
    std::vector<std::string> first;
    if (!options->layout.empty() || !options->place.empty() || !options->remove.empty()) {
      first.push_back("admin * = " + AdministrationAnswer(*options));
    }
    WorkbookSession session(context, options->workbook, first);
    session.Click("Administration");
    if (session.SaveIfChanged()) {
      std::printf("saved the ranges of sheet %s in %s\n", session.SheetName().c_str(), options->workbook.book.c_str());
    } else if (common::ErrorReport::ReportCount() > 0) {
      std::fprintf(stderr, "pricesheet: %s was not changed\n", options->workbook.book.c_str());
    }
  });
}

}  // namespace host
