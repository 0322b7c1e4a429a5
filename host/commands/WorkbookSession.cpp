#include "host/commands/WorkbookSession.h"
#include "platform/excel/Range.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "components/common/ErrorReport.h"
#include "components/orvdata/Installation.h"
#include "engine/contracts/ErpConnection.h"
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

void AddWorkbookOptions(CLI::App& command, HostContext& context, WorkbookOptions& options) {
  command.add_option("BOOK", options.book, "The workbook file (.xlsx)")->required()->check(CLI::ExistingFile);
  command.add_option("--sheet", options.sheet, "Activate this sheet first (default: the sheet active in the file)")
      ->type_name("NAME");
  command
      .add_option("--erp", options.erp,
                  "ERP connection for this run: an SQLite file or a connection string (default: the "
                  "installation's current company)")
      ->type_name("CONNECTION");
  command
      .add_option("--answer", options.answers,
                  "An answer given in advance, as KIND TARGET = ANSWER (KIND: message, dialog, pick, admin)")
      ->type_name("TEXT");
  command.add_option("--script", options.scripts, "A file of answers, one a line")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  command.add_flag("--no-input", context.noInput,
                   "Never ask at the terminal: a question without a given answer is an error");
}

std::string ErpConnectionString(const std::string& database) {
  if (database.find('=') != std::string::npos && ado::ConnectionString::Parse(database).Get("Provider")) {
    return database;
  }
  ado::ConnectionString cs;
  cs.Set("Provider", "SQLite");
  cs.Set("Data Source", std::filesystem::absolute(database).string());
  return cs.Text();
}

ErpOverride::ErpOverride(const std::string& connection) {
  m_previous = registry::Store::Current().GetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue);
  orvdata::Installation::AddCompany(
      orvdata::Company{kOverrideCompany, "given with --erp", ErpConnectionString(connection)});
  m_active = true;
  orvdata::Installation::SetCurrentCompany(kOverrideCompany);
  orvdata::Installation::EnsureAccessKey();
}

ErpOverride::~ErpOverride() {
  if (!m_active) return;
  try {
    auto& store = registry::Store::Current();
    if (m_previous) {
      store.SetText(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue, *m_previous);
    } else {
      store.DeleteValue(contracts::kErpInstallationKey, contracts::kErpCurrentCompanyValue);
    }
    orvdata::Installation::RemoveCompany(kOverrideCompany);
  } catch (const com::Error& e) {
    std::fprintf(stderr, "pricesheet: could not put back the ERP settings: %s\n", e.Description().c_str());
  }
}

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

  if (!options.erp.empty()) m_erp = std::make_unique<ErpOverride>(options.erp);
  m_app = excel::Application::Create();
  m_book = m_app->Workbooks()->Open(options.book);
  if (!options.sheet.empty()) {
    std::shared_ptr<excel::Worksheet> sheet;
    try {
      sheet = m_book->Worksheets()->Item(options.sheet);
    } catch (const com::Error&) {
      throw com::Error(com::vbErr::SubscriptOutOfRange, "pricesheet",
                       options.book + " has no sheet named \"" + options.sheet + "\"");
    }
    sheet->Activate();
  }
  m_facade = com::CreateObject(kFacadeProgId);
  m_facade->Set("wkbActive", m_book);
  if (auto cell = m_app->ActiveCell()) m_facade->Set("ActiveCell", cell);
}

WorkbookSession::~WorkbookSession() {
  m_facade.reset();
  m_book.reset();
  m_app.reset();
}

std::string WorkbookSession::SheetName() const {
  auto sheet = m_book->ActiveSheet();
  return sheet ? sheet->Name() : std::string();
}

bool WorkbookSession::SaveIfChanged() {
  if (common::ErrorReport::ReportCount() > 0 || m_book->Saved()) return false;
  m_book->Save();
  return true;
}

}  // namespace host
