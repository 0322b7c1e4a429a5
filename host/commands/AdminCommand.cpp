// pricesheet admin BOOK [--layout sop=N,pop=M,rows=R] [--remove NAME]... [--place NAME=ADDRESS]...:
// the range administration of a sheet.

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"
#include "platform/base/Text.h"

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
  // An empty text is quoted as well, as it would otherwise vanish from the answer. H1 stays as it
  // is; Price "A" becomes "Price ""A""", with the inner quotes doubled.
  if (!text.empty() && text.find_first_of(" ;\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The counts of --layout (sop, pop, rows), its keys in any order; the range administration
// checks their limits.
std::array<std::string, 3> LayoutCounts(const std::string& layout) {
  // Each comma-separated item must match as a whole, with blanks and case ignored: " SOP = 2 "
  // gives the key SOP and the count 2. The counts stay text, so ten digits cannot overflow here.
  static const std::regex part(R"(\s*(sop|pop|rows)\s*=\s*(\d{1,10})\s*)", std::regex::icase);
  static const char* const keys[] = {"sop", "pop", "rows"};
  std::array<std::string, 3> counts;
  std::stringstream parts(layout);
  std::string item;
  auto bad = [&layout]() {
    return CLI::ValidationError("--layout", "\"" + layout + "\" is not sop=N,pop=M,rows=R (in any order)");
  };
  while (std::getline(parts, item, ',')) {
    std::smatch m;
    if (!std::regex_match(item, m, part)) throw bad();
    for (size_t i = 0; i < 3; ++i) {
      if (!base::EqualsNoCase(m[1].str(), keys[i])) continue;
      // A count already filled means that the key came twice, as in sop=1,sop=2. That is refused
      // rather than letting the last one win.
      if (!counts[i].empty()) throw bad();
      counts[i] = m[2].str();
    }
  }
  // Unknown and repeated keys are refused above, so an empty count here means a key left out.
  for (const std::string& count : counts) {
    if (count.empty()) throw bad();
  }
  // The order is that of keys, not of the input: rows=200,sop=2,pop=1 gives 2, 1, 200, which is
  // the order the layout action is written in.
  return counts;
}

// The administration's answer made of the options: the layout first, then the removals, then
// the placements, then finish.
std::string AdministrationAnswer(const AdminOptions& options) {
  // Every action ends with "; " so that the closing finish can simply be appended. The footer's
  // second example gives "remove pop_supplier02; place sop_price_list01 H1; finish", whatever the
  // order on the command line.
  std::string actions;
  if (!options.layout.empty()) {
    const auto counts = LayoutCounts(options.layout);
    actions += "layout " + counts[0] + " " + counts[1] + " " + counts[2] + "; ";
  }
  for (const auto& name : options.remove) actions += "remove " + Word(name) + "; ";
  for (const auto& placement : options.place) {
    // The first "=" splits the placement, so a later one belongs to the address. In
    // sop_price_list01=H1 it is at 16, leaving the name before it and H1 after it; "=H1" and
    // "sop_price_list01=" are refused.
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
  // Shared with the callback, which runs during parsing, after this function has returned. The
  // context is captured by reference and must outlive the app.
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
    // Without any of the three options no answer is prepared, not even a bare finish, which would
    // end the administration before anything could be asked.
    if (!options->layout.empty() || !options->place.empty() || !options->remove.empty()) {
      // The answer is built before the session exists, so a malformed --layout or --place fails
      // before the workbook is worked on.
      first.push_back("admin * = " + AdministrationAnswer(*options));
    }
    WorkbookSession session(context, options->workbook, first);
    session.Click("Administration");
    // The save is tried first. Only when nothing was saved does the count of reported errors tell
    // a failed administration from one that left the ranges alone.
    if (session.SaveIfChanged()) {
      std::printf("saved the ranges of sheet %s in %s\n", session.SheetName().c_str(), options->workbook.book.c_str());
    } else if (common::ErrorReport::ReportCount() > 0) {
      std::fprintf(stderr, "pricesheet: %s was not changed\n", options->workbook.book.c_str());
    } else {
      std::printf("the ranges of sheet %s were left as they were; %s was not written\n", session.SheetName().c_str(),
                  options->workbook.book.c_str());
    }
  });
}

}  // namespace host
