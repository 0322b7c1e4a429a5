/*
 * Turns the shared command-line options into a running spreadsheet session and manages the ERP
 * connection that session works with. Options bound by AddWorkbookOptions are filled during
 * parsing, then the session's constructor installs the answering ui, registers any --erp
 * connection, starts the host and opens the workbook, in that order. After that a command either
 * clicks buttons or calls the facade, which is created on demand. The ERP settings live in the
 * registry store, which the snapshot and the override both work through, so teardown order matters
 * as much as setup order.
 */
#include "host/commands/WorkbookSession.h"
#include "host/MenuClick.h"
#include "platform/excel/Range.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "components/common/ErrorReport.h"
#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpErrors.h"
#include "host/commands/Libraries.h"
#include "platform/ado/ConnectionString.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/registry/Store.h"
#include "platform/ui/HostService.h"

namespace host {
namespace {

constexpr const char* kFacadeProgId = "OrvPriceListEx.clsOrvPriceEx";
// The company the --erp option stands for while a command runs.
constexpr const char* kOverrideCompany = "command-line";

}  // namespace

// The options are bound by reference and written when CLI11 parses, so `options` and `context`
// must outlive the parse; the upload command keeps its options in a shared_ptr that its callback
// captures. --no-input writes to the context rather than to `options`.
void AddWorkbookOptions(CLI::App& command, HostContext& context, WorkbookOptions& options, bool withErp) {
  command.add_option("BOOK", options.book, "The workbook file (.xlsx)")->required()->check(CLI::ExistingFile);
  command.add_option("--sheet", options.sheet, "Activate this sheet first (default: the sheet active in the file)")
      ->type_name("NAME");
  if (withErp) {
    command
        .add_option("--erp", options.erp,
                    "ERP connection for this run: an SQLite file or a connection string (default: the "
                    "installation's current company)")
        ->type_name("CONNECTION");
  }
  command
      .add_option("--answer", options.answers,
                  "An answer given in advance, as KIND TARGET = ANSWER (KIND: message, dialog, pick, input, admin)")
      ->type_name("TEXT");
  command.add_option("--script", options.scripts, "A file of answers, one a line")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  command.add_flag("--no-input", context.noInput,
                   "Never ask at the terminal: a question without a given answer is an error");
}

// Three outcomes: a URL is refused, a text with a Provider is returned unchanged, and the rest is
// taken as an SQLite path. The URL test comes first because a URL may also contain '='.
std::string ErpConnectionString(const std::string& database) {
  // Never echoed: a URL or a connection string may hold a password.
  if (database.find("://") != std::string::npos) {
    throw com::Error(com::vbErr::InvalidCall, "pricesheet",
                     "A connection URL is not taken (it would be read as a file name); give a connection string "
                     "such as 'Provider=PostgreSQL;Host=HOST;Database=DB;User ID=USER;Password=...', or the path "
                     "of an SQLite file");
  }
  if (database.find('=') != std::string::npos) {
    const auto parsed = ado::ConnectionString::Parse(database);
    if (parsed.Get("Provider")) return database;
    // An '=' alone does not rule out a file name, so without a Provider the text is refused only
    // when one of its keys is a secret one. The message carries the masked form, and a text
    // without such a key goes on to be treated as a path.
    for (const auto& part : parsed.Parts()) {
      if (ado::IsSecretKey(part.first)) {
        throw com::Error(
            com::vbErr::InvalidCall, "pricesheet",
            "The connection string names no Provider (Provider=SQLite or Provider=PostgreSQL): " + parsed.Masked());
      }
    }
  }
  ado::ConnectionString cs;
  cs.Set("Provider", "SQLite");
  // Made absolute, so the connection string no longer depends on the working directory at the time
  // it is opened.
  cs.Set("Data Source", std::filesystem::absolute(database).string());
  return cs.Text();
}

// The entry is looked up through m_company because the parameter has been moved from by then; this
// relies on m_company being declared before m_entry.
ErpSettingsSnapshot::ErpSettingsSnapshot(std::string company)
    : m_company(std::move(company)),
      m_current(registry::Store::Current().GetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue)),
      m_entry(NewErpAdministration()->FindCompany(m_company)) {}

void ErpSettingsSnapshot::Restore() const {
  std::exception_ptr first;
  // Runs one write and keeps only the first exception, so a failure with the current company does
  // not stop the company entry from being put back.
  auto step = [&first](const std::function<void()>& write) {
    try {
      write();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  step([this] {
    auto& store = registry::Store::Current();
    if (m_current) {
      store.SetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue, *m_current);
    } else {
      store.DeleteValue(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue);
    }
  });
  step([this] {
    const auto erp = NewErpAdministration();
    if (m_entry) {
      erp->AddCompany(*m_entry);
    } else {
      erp->RemoveCompany(m_company);
    }
  });
  if (first) std::rethrow_exception(first);
}

namespace {

// The first of "command-line", "command-line 2", ... that names no configured company.
std::string FreeOverrideName(contracts::ErpAdministration& erp) {
  for (int n = 1; n <= 99; ++n) {
    std::string name = kOverrideCompany;
    if (n > 1) name += " " + std::to_string(n);
    if (!erp.FindCompany(name)) return name;
  }
  throw com::Error(contracts::erpErr::BadSetting, "pricesheet",
                   std::string("Every company name from \"") + kOverrideCompany + "\" to \"" + kOverrideCompany +
                       " 99\" is configured already; --erp needs one of them for the run");
}

}  // namespace

// Being noexcept, it must catch everything: an exception that got out would end the process.
void PutBack(const ErpSettingsSnapshot& snapshot) noexcept {
  try {
    snapshot.Restore();
  } catch (const com::Error& e) {
    std::fprintf(stderr, "pricesheet: could not put back the ERP settings: %s\n", e.Description().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pricesheet: could not put back the ERP settings: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "pricesheet: could not put back the ERP settings\n");
  }
}

// The text is checked before a name is picked or a setting made, so a refused connection leaves
// nothing to undo.
ErpOverride::ErpOverride(const std::string& connection) {
  const std::string cs = ErpConnectionString(connection);
  const auto erp = NewErpAdministration();
  m_company = FreeOverrideName(*erp);
  erp->UseCompanyForThisProcess({m_company, "given with --erp", cs});
}

ErpOverride::~ErpOverride() { registry::Store::ClearTransient(); }

WorkbookSession::WorkbookSession(const HostContext& context, const WorkbookOptions& options,
                                 const std::vector<std::string>& firstAnswers) {
  context.Prepare();
  ui::HostServiceOptions service;
  service.noInput = context.noInput;
  // the command's own answers first, then those given before the command, then after it
  service.answers = firstAnswers;
  service.answers.insert(service.answers.end(), context.answers.begin(), context.answers.end());
  service.answers.insert(service.answers.end(), options.answers.begin(), options.answers.end());
  for (const auto& script : context.scripts) service.scriptFiles.emplace_back(script);
  for (const auto& script : options.scripts) service.scriptFiles.emplace_back(script);
  ui::InstallHostService(service);

  // Set before the host starts, so the override is already in place when the add-ins load and the
  // workbook opens.
  if (!options.erp.empty()) m_erp = std::make_unique<ErpOverride>(options.erp);
  m_host = std::make_unique<SpreadsheetHost>();
  m_book = App()->Workbooks()->Open(options.book);
  if (!options.sheet.empty()) {
    std::shared_ptr<excel::Worksheet> sheet;
    // The lookup's own error is replaced by one that names the workbook and the sheet asked for.
    try {
      sheet = m_book->Worksheets()->Item(options.sheet);
    } catch (const com::Error&) {
      throw com::Error(com::vbErr::SubscriptOutOfRange, "pricesheet",
                       options.book + " has no sheet named \"" + options.sheet + "\"");
    }
    sheet->Activate();
  }
}

// The facade goes first because it was given the workbook and a cell, and the host object goes
// after the book. m_erp is declared first and so destroyed last, which keeps the --erp connection
// current throughout the shutdown.
WorkbookSession::~WorkbookSession() {
  m_facade.reset();
  m_host->Shutdown();
  m_book.reset();
  m_host.reset();
}

void WorkbookSession::Click(std::string_view caption) const { MenuClick(*m_host).Button(caption); }

const com::ObjectRef& WorkbookSession::Facade() {
  if (!m_facade) {
    m_facade = com::CreateObject(kFacadeProgId);
    m_facade->Set("wkbActive", m_book);
    // The cell is bound once, at creation; later calls return the same facade without setting it
    // again.
    if (auto cell = App()->ActiveCell()) m_facade->Set("ActiveCell", cell);
  }
  return m_facade;
}

std::string WorkbookSession::SheetName() const {
  auto sheet = m_book->ActiveSheet();
  return sheet ? sheet->Name() : std::string();
}

bool WorkbookSession::SaveIfChanged() {
  // The count is compared with zero, not with an earlier reading, so a single counted report is
  // enough to prevent the save. False therefore means either an error or an unchanged workbook.
  if (common::ErrorReport::ReportCount() > 0 || m_book->Saved()) return false;
  m_book->Save();
  return true;
}

}  // namespace host
