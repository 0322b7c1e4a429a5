// pricesheet download BOOK [--list SLOT=CODE ...] [--refresh]: price lists of the ERP written into
// the sheet's list slots.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/commands/DownloadAnswers.h"
#include "host/commands/WorkbookSession.h"
#include "platform/ui/ScriptedService.h"
#include "platform/ui/Service.h"

namespace host {
namespace {

// Filled by CLI11 while it parses and read by the callback afterwards.
struct DownloadOptions {
  WorkbookOptions workbook;
  std::vector<std::string> lists;
  bool refresh = false;
};

// Passes everything on to the service the session installed, keeping the warnings a download
// shows, so that a script also finds them on standard error.
class WarningRecorder : public ui::Service {
 public:
  explicit WarningRecorder(std::shared_ptr<ui::Service> inner) : m_inner(std::move(inner)) {}
  int ShowMessage(const ui::Message& message) override {
    // A message with two or more buttons asks for a choice, so it is not recorded even when its
    // text starts like a warning. Recording changes nothing for the caller: the inner service
    // still shows the message and its return value is passed back.
    if (message.buttons.size() <= 1 && message.text.rfind("Warning - ", 0) == 0) m_warnings.push_back(message.text);
    return m_inner->ShowMessage(message);
  }
  // Errors pass through unrecorded; the command learns of them from the ErrorReport count.
  void ReportError(const ui::ErrorInfo& error) override { m_inner->ReportError(error); }
  void ShowProgress(std::string_view text) override { m_inner->ShowProgress(text); }
  void HideProgress() override { m_inner->HideProgress(); }
  std::vector<size_t> ShowPickList(const ui::PickList& list) override { return m_inner->ShowPickList(list); }
  void ShowDialog(forms::Form& form) override { m_inner->ShowDialog(form); }
  bool Administer(ui::RangeAdministration& administration) override { return m_inner->Administer(administration); }

  const std::vector<std::string>& Warnings() const { return m_warnings; }
  // True when the wrapped service is the scripted one; it looks at the inner service because the
  // recorder itself is the current one by then.
  bool Scripted() const { return dynamic_cast<ui::ScriptedService*>(m_inner.get()) != nullptr; }

 private:
  // Shared ownership keeps the wrapped service alive after the recorder has taken its place as the
  // current one.
  std::shared_ptr<ui::Service> m_inner;
  std::vector<std::string> m_warnings;
};

// A warning on one line: the engine breaks it before the list it names.
std::string OneLine(std::string text) {
  // "Warning - no range", a line break and "A01" become "Warning - no range(A01)". The loop ends
  // because the replacement holds no line break.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "(");
  return text + ")";
}

}  // namespace

void AddDownloadCommand(CLI::App& app, HostContext& context) {
  // Held by shared_ptr because CLI11 writes the fields and runs the callback after this function
  // has returned; the callback's copy keeps them alive.
  auto options = std::make_shared<DownloadOptions>();
  auto* cmd = app.add_subcommand("download", "Download price lists from the ERP into a sheet (the Download button)");
  AddWorkbookOptions(*cmd, context, options->workbook);
  cmd->add_option("--list", options->lists,
                  "Fill a box of the selection dialog: sop1=CODE for sales list slot 1, pop2=SUPPLIER/CODE for "
                  "purchase list slot 2; sop2= empties the box (slots count from 1, as the dialog labels them)")
      ->type_name("SLOT=CODE")
      ->check([](const std::string& text) {
        // CLI11 takes an empty string as valid and other text as the error to show. The parsed
        // entry is dropped here, since DownloadDialogAnswer parses the values again; a bad value
        // thus stops the command before the workbook is opened.
        try {
          DownloadListAnswer(text);
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      });
  cmd->add_flag("--refresh", options->refresh, "Accept the dialog as it opens: download the lists the sheet names now");
  cmd->footer(
      "The selection dialog \"Download data for Price List code entered\" runs for real: it opens\n"
      "with the lists the sheet names, --list changes boxes and --refresh (or any --list) presses\n"
      "OK. Without them the dialog is drawn at the terminal (\"N ?\" shows the stored lists of box\n"
      "N); without a terminal it stays unanswered, which is an error. A code the database does\n"
      "not hold is reported and the file is not touched.\n\n"
      "The sheet's data are cleared and the chosen lists written, rows collated by product,\n"
      "customer and promotion dates. The workbook is saved only when the download reported no\n"
      "error: after a failure (for instance more rows than the sheet's ranges hold) the file is\n"
      "left exactly as it was. Warnings (customer prices or promotion dates the sheet has no\n"
      "ranges for) are shown and, in a script, listed on standard error; they do not fail it.\n\n"
      "Examples:\n"
      "  pricesheet download prices.xlsx --refresh\n"
      "  pricesheet download prices.xlsx --list sop1=A01 --list sop2=B02 --list pop1=S100/P5\n"
      "  pricesheet download prices.xlsx --sheet Prices --erp erp.db --list sop2=");
  cmd->callback([&context, options]() {
    std::vector<std::string> first;
    // Without either option the vector stays empty and the dialog is left to the service. With
    // --refresh alone the answer only presses OK.
    if (!options->lists.empty() || options->refresh) first.push_back(DownloadDialogAnswer(options->lists));
    WorkbookSession session(context, options->workbook, first);
    // The session has to exist first, because it installs the service that is wrapped here, and
    // the recorder must be current before the click, or the warnings of the download would be
    // missed.
    auto recorder = std::make_shared<WarningRecorder>(ui::CurrentShared());
    ui::SetCurrent(recorder);
    session.Click("Download");
    if (recorder->Scripted()) {
      for (const auto& warning : recorder->Warnings()) {
        std::fprintf(stderr, "pricesheet: warning: %s\n", OneLine(warning).c_str());
      }
    }
    // SaveIfChanged returning false covers both a failed download and one that changed nothing;
    // the error count tells the two apart.
    if (session.SaveIfChanged()) {
      std::printf("downloaded price lists into sheet %s of %s\n", session.SheetName().c_str(),
                  options->workbook.book.c_str());
    } else if (common::ErrorReport::ReportCount() > 0) {
      std::fprintf(stderr, "pricesheet: %s was not changed\n", options->workbook.book.c_str());
    } else {
      std::printf("nothing was downloaded; %s was not changed\n", options->workbook.book.c_str());
    }
  });
}

}  // namespace host
