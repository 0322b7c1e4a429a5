#pragma once
// What the workbook commands share (admin, clear, check): the options naming the workbook, the
// sheet, the ERP connection and the answers, and a session that plays the spreadsheet with its
// add-ins, opens the workbook, clicks the add-in's buttons, creates the engine's facade by ProgID
// for what has no button, and saves the workbook after a command that changed it without
// reporting an error.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contracts/ErpAdministration.h"
#include "host/HostContext.h"
#include "host/SpreadsheetHost.h"
#include "platform/com/Variant.h"

namespace CLI {
class App;
}
namespace excel {
class Application;
class Workbook;
}  // namespace excel

namespace host {

struct WorkbookOptions {
  std::string book;
  std::string sheet;                 // --sheet: activate this sheet first
  std::string erp;                   // --erp: the ERP connection for this run
  std::vector<std::string> answers;  // --answer, in the scripted service's form
  std::vector<std::string> scripts;  // --script files
};

// Adds BOOK and the common options of the workbook commands (--no-input is accepted after the
// command too); --erp only for a command that opens the ERP.
void AddWorkbookOptions(CLI::App& command, HostContext& context, WorkbookOptions& options, bool withErp = true);

// The installation's current company and one company entry as they are when taken. Restore
// writes them back: the current company set again (or removed when there was none) and the
// entry put back as it was (or removed when there was none). It tries every step and then
// throws the first failure.
class ErpSettingsSnapshot {
 public:
  explicit ErpSettingsSnapshot(std::string company);
  void Restore() const;

 private:
  std::string m_company;
  std::optional<std::string> m_current;
  std::optional<contracts::ErpCompany> m_entry;
};

// Restores the snapshot; a failure is reported on standard error and not thrown.
void PutBack(const ErpSettingsSnapshot& snapshot) noexcept;

// The ERP connection given with --erp as the installation's current company while it lives, in
// memory only: the settings file is never written, so a run that is killed or hangs leaves no
// password on disk and no other database behind for the next run. It goes by a company name no
// configured company has, so a person's companies are never shadowed.
class ErpOverride {
 public:
  explicit ErpOverride(const std::string& connection);
  ~ErpOverride();
  ErpOverride(const ErpOverride&) = delete;
  ErpOverride& operator=(const ErpOverride&) = delete;

  // The company name that stands for the connection while the override lives.
  const std::string& Company() const { return m_company; }

 private:
  std::string m_company;
};

// A connection string for a text that is one, else for the path of an SQLite file.
std::string ErpConnectionString(const std::string& database);

class WorkbookSession {
 public:
  // Prepares the run, installs the ui (with `firstAnswers` played before the options' answers),
  // starts the spreadsheet with its add-ins, opens the workbook (WorkbookOpen) and activates
  // --sheet. At the end the workbook is closed and the add-ins disconnected.
  WorkbookSession(const HostContext& context, const WorkbookOptions& options,
                  const std::vector<std::string>& firstAnswers = {});
  ~WorkbookSession();

  const std::shared_ptr<excel::Application>& App() const { return m_host->App(); }
  SpreadsheetHost& Host() const { return *m_host; }
  const std::shared_ptr<excel::Workbook>& Book() const { return m_book; }
  // Clicks the price-list add-in's button of that caption, as a person does (MenuClick).
  void Click(std::string_view caption) const;
  // The engine's facade, for what has no button: created by ProgID on first use and bound to
  // the workbook and its active cell.
  const com::ObjectRef& Facade();
  // The name of the active sheet.
  std::string SheetName() const;

  // Saves the workbook when it changed and no error was reported; returns whether it saved.
  bool SaveIfChanged();

 private:
  std::unique_ptr<ErpOverride> m_erp;
  std::unique_ptr<SpreadsheetHost> m_host;
  std::shared_ptr<excel::Workbook> m_book;
  com::ObjectRef m_facade;
};

}  // namespace host
