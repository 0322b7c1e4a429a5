#include "host/HostContext.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "components/common/ErrorReport.h"
#include "platform/base/Text.h"
#include "platform/com/Date.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"
#include "platform/ui/HostService.h"

namespace host {
namespace {

constexpr const char* kFooter = R"(Examples:
  pricesheet setup --demo ~/prices                 set up, with a demo company and workbook
  pricesheet inspect ~/prices/prices.xlsx          the sheets and the placed ranges
  pricesheet check ~/prices/prices.xlsx            do the ranges form complete price lists?
  pricesheet clear ~/prices/prices.xlsx --yes      empty the price-list ranges
  pricesheet --no-input --answer 'message Confirm* = OK' clear ~/prices/prices.xlsx
                                                   the same, with the answer given in advance
  pricesheet menu                                  the add-in's Tavelin bar and the cell menu
  pricesheet settings list                         the settings store (secrets masked)

The commands that are menu buttons (admin, clear) click them on the price-list add-in's bar;
setup registers the add-in. The global options (--home, --no-input, --answer, --script) may
also follow the command: pricesheet clear BOOK --yes --no-input.
Settings live in settings.reg under the settings home: --home, else $PRICESHEET_HOME, else
$XDG_CONFIG_HOME/pricesheet (~/.config/pricesheet).
Exit status: 0 success, 1 the work failed or reported an error, 2 the command line was wrong.)";

}  // namespace

void HostContext::Prepare() const {
  if (!home.empty()) registry::Store::SetHome(std::filesystem::absolute(home));
  // The short date form of this installation, as the person set it.
  if (auto form = registry::Store::Current().GetText("HKEY_CURRENT_USER\\Control Panel\\International", "sShortDate")) {
    com::Date::SetShortDateFormat(*form);
  }
  ui::HostServiceOptions options;
  options.noInput = noInput;
  options.answers = answers;
  options.scriptFiles.assign(scripts.begin(), scripts.end());
  ui::InstallHostService(options);
}

std::string MaskSecret(std::string_view name, std::string_view value) {
  const std::string lowerName = base::LowerCase(name);
  for (const char* secret : {"password", "accesskey", "secret"}) {
    if (lowerName.find(secret) != std::string::npos) return value.empty() ? "" : "********";
  }
  std::string text(value);
  const std::string lower = base::LowerCase(text);
  for (const char* keyword : {"password=", "pwd="}) {
    size_t at = lower.find(keyword);
    while (at != std::string::npos) {
      const size_t start = at + std::string_view(keyword).size();
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      text.replace(start, end - start, "********");
      at = base::LowerCase(text).find(keyword, start + 8);
    }
  }
  return text;
}

int RunHost(int argc, char** argv) {
  CLI::App app{
      "pricesheet: keep the sales and purchase price lists of an ERP database in a\n"
      "spreadsheet. Download lists into a worksheet, edit them, upload them back with\n"
      "every row checked, and fill cells from pick lists.",
      "pricesheet"};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("pricesheet ") + PRICESHEET_VERSION);
  app.require_subcommand(1);
  // the options of every command are taken after the command's name too, as people type them
  app.fallthrough();
  HostContext context;
  app.add_option("--home", context.home, "Settings home for this run (overrides PRICESHEET_HOME)")->type_name("DIR");
  app.add_flag("--no-input", context.noInput,
               "Never ask at the terminal: a question without a given answer is an error");
  app.add_option("--answer", context.answers,
                 "An answer given in advance, as KIND TARGET = ANSWER, e.g. 'message Confirm* = OK', "
                 "'dialog frmUploadConfirmation = click OK', 'pick * = 1'. Repeatable; used in order")
      ->type_name("TEXT");
  app.add_option("--script", context.scripts,
                 "A file of answers, one KIND TARGET = ANSWER a line, # for comments (used after the --answer ones)")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  for (const CommandAdder& add : Commands()) add(app, context);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  } catch (const com::Error& e) {
    std::fprintf(stderr, "pricesheet: %s\n", e.Description().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pricesheet: %s\n", e.what());
    return 1;
  }
  return common::ErrorReport::ReportCount() > 0 ? 1 : 0;
}

}  // namespace host
