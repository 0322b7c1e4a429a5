#include "host/HostContext.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "components/common/ErrorReport.h"
#include "platform/ado/ConnectionString.h"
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

namespace {

// "scheme://user:secret@host/..." with the secret masked.
std::string MaskUrl(std::string text) {
  const size_t scheme = text.find("://");
  if (scheme == std::string::npos) return text;
  const size_t at = text.find('@', scheme + 3);
  const size_t slash = text.find('/', scheme + 3);
  if (at == std::string::npos || (slash != std::string::npos && slash < at)) return text;
  const size_t colon = text.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return text;
  return text.replace(colon + 1, at - colon - 1, "********");
}

}  // namespace

std::string MaskSecret(std::string_view name, std::string_view value) {
  if (ado::IsSecretKey(name)) return value.empty() ? "" : "********";
  std::string text = MaskUrl(std::string(value));
  if (text.find('=') == std::string::npos) return text;
  // A value that holds a connection string is shown as the connection string masks itself, so
  // that quoted, spaced or braced passwords are masked whole.
  try {
    const ado::ConnectionString cs = ado::ConnectionString::Parse(text);
    for (const auto& part : cs.Parts()) {
      if (ado::IsSecretKey(part.first)) return cs.Masked();
    }
    return text;
  } catch (const com::Error&) {
    const std::string lower = base::LowerCase(text);
    for (const char* secret : {"pass", "pwd", "secret", "token"}) {
      if (lower.find(secret) != std::string::npos) return "(a connection string that cannot be read, not shown)";
    }
    return text;
  }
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
