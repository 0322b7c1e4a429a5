// pricesheet erp init DB [--demo] [--force] [--company NAME]: create a company database.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/contracts/ErpAdministration.h"
#include "host/HostContext.h"
#include "host/commands/Libraries.h"
#include "host/commands/WorkbookSession.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/Error.h"

namespace host {
namespace {

// The description is used only when a company name is given too.
struct ErpInitOptions {
  std::string database;
  bool demo = false;
  bool force = false;
  std::string company;
  std::string description;
};

// Opens the database, refuses to touch an existing schema unless forced, then creates the schema.
// It takes the connection string twice: cs to connect with, shown with the password masked for
// messages.
void InitDatabase(contracts::ErpAdministration& erp, const std::string& cs, const std::string& shown,
                  const ErpInitOptions& options) {
  auto connection = std::make_shared<ado::Connection>();
  connection->Open(cs, ado::OpenMode::CreateIfMissing);
  // A refusal also travels through the catch block of RunErpInit, which leaves the file alone
  // because it existed before the run.
  if (erp.SchemaExists(connection) && !options.force) {
    throw com::Error(com::vbErr::InvalidCall, "erp init",
                     shown +
                         " already holds an ERP schema; nothing was changed (give --force to replace it and lose "
                         "its data)");
  }
  // One transaction: a run stopped between the schema and the demo rows leaves the old database.
  erp.CreateSchema(connection, options.force, options.demo);
  std::printf("created the ERP schema in %s\n", shown.c_str());
  if (options.demo) std::printf("loaded the demo company data\n");
}

// Creates the database first and configures the company only afterwards, so a failed creation
// leaves the list of companies as it was.
void RunErpInit(const HostContext& context, const ErpInitOptions& options) {
  context.Prepare();
  // Has to come before NewErpAdministration, which creates the component by ProgID and fails while
  // it is not registered.
  EnsureErpComponentRegistered();
  const auto erp = NewErpAdministration();
  const std::string cs = ErpConnectionString(options.database);
  const std::string shown = ado::ConnectionString::Parse(cs).Masked();
  // Creating the schema is the one place where a missing SQLite file is made; a failure takes
  // away the file it made.
  const auto source = ado::ConnectionString::Parse(cs).Get("Data Source");
  // Only SQLite with a real path has a file to clean up; ":memory:" names none, and for a server
  // database the flag is false.
  const bool sqlite =
      ado::ConnectionString::Parse(cs).GetOr("Provider", "") == "SQLite" && source && *source != ":memory:";
  // Must be worked out before InitDatabase, whose Open creates a missing file. Asked later, the
  // file would exist in either case, and one made by this run could not be told from one that was
  // there before.
  const bool made = sqlite && !std::filesystem::exists(*source);
  try {
    InitDatabase(*erp, cs, shown, options);
  } catch (...) {
    if (made) std::filesystem::remove(*source);
    throw;
  }
  // This runs outside the try block: if configuring the company fails, the new database stays. The
  // company is added before it is made current, so that the name chosen is already configured.
  if (!options.company.empty()) {
    erp->AddCompany({options.company, options.description, cs});
    erp->SetCurrentCompany(options.company);
    erp->EnsureAccessKey();
    std::printf("company \"%s\" is now the installation's current company\n", options.company.c_str());
  }
}
}  // namespace

void AddErpCommand(CLI::App& app, HostContext& context) {
  auto* erp = app.add_subcommand("erp", "Create and configure ERP company databases");
  // One subcommand is required, so a bare "erp" is a usage error.
  erp->require_subcommand(1);
  auto options = std::make_shared<ErpInitOptions>();
  auto* init = erp->add_subcommand("init", "Create a company database with the ERP schema");
  init->add_option("DB", options->database,
                   "An SQLite file, or a connection string such as\n"
                   "'Provider=PostgreSQL;Host=/run/pg;Database=erp;User ID=me'")
      ->required();
  init->add_flag("--demo", options->demo, "Also load the demo company (stock items, customers, suppliers, lists)");
  init->add_flag("--force", options->force, "Replace the schema of a database that has one (its data is lost)");
  init->add_option("--company", options->company,
                   "Also configure the database as this company of the installation and make it current");
  init->add_option("--description", options->description, "Description of the company (with --company)");
  init->footer(
      "A database that already holds the schema is refused unless --force is given.\n"
      "Passwords in connection strings are never printed.\n\nExamples:\n"
      "  pricesheet erp init erp.db --demo --company Demo\n"
      "  pricesheet erp init 'Provider=PostgreSQL;Host=/run/pg;Database=erp;User ID=me' --force");
  // The context is captured by reference and must outlive the parsing; the options are kept alive
  // by the shared pointer.
  init->callback([&context, options]() { RunErpInit(context, *options); });
}

}  // namespace host
