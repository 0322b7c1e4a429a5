// pricesheet upload BOOK [--lists sop1,pop2] [--existing HOW] [--missing HOW] [--dry-run]: the
// sheet's price lists saved into the ERP database, every row checked first, by a click on the
// add-in's Upload button (the dry run, which has no button, asks the engine directly). The
// workbook file is never rewritten.

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"
#include "platform/ado/AdoConstants.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ScriptedService.h"
#include "platform/ui/Service.h"
#include "platform/xlsx/Area.h"
#include "platform/xlsx/Limits.h"

namespace host {
namespace {

struct UploadOptions {
  WorkbookOptions workbook;
  std::string lists;
  std::string existing;
  std::string missing;
  bool dryRun = false;
};

// One list of the sheet as the upload names it: mode ("sop", "pop") and number from 1.
struct ListSlot {
  std::string mode;
  int number = 0;
  bool operator<(const ListSlot& o) const { return mode != o.mode ? mode > o.mode : number < o.number; }
  bool operator==(const ListSlot& o) const = default;
  std::string Name() const { return mode + std::to_string(number); }
};

std::vector<ListSlot> ParseLists(const std::string& text) {
  static const std::regex item(R"(\s*(sop|pop)\s*(\d{1,2})\s*)", std::regex::icase);
  std::vector<ListSlot> lists;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::smatch m;
    if (!std::regex_match(part, m, item) || std::stoi(m[2].str()) < 1 || std::stoi(m[2].str()) > 30) {
      throw CLI::ValidationError("--lists", text + ": \"" + part + "\" is not sopN or popN with N from 1 to 30");
    }
    std::string mode = m[1].str();
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lists.push_back({mode, std::stoi(m[2].str())});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return lists;
}

// The option of the existing price list dialog for each --existing word; 0 for Cancel.
int ExistingOption(const std::string& how) {
  static const std::map<std::string, int> options = {
      {"replace-all", 1}, {"replace-products", 2}, {"update", 3}, {"cancel", 0}};
  const auto it = options.find(how);
  if (it == options.end()) {
    throw CLI::ValidationError("--existing", "\"" + how + "\" is not replace-all, replace-products, update or cancel");
  }
  return it->second;
}

// The button of the missing-product prompt for each --missing word.
int MissingButton(const std::string& how) {
  static const std::map<std::string, int> buttons = {{"accept", 1}, {"accept-all", 2}, {"refuse", 3}};
  const auto it = buttons.find(how);
  if (it == buttons.end())
    throw CLI::ValidationError("--missing", "\"" + how + "\" is not accept, accept-all or refuse");
  return it->second;
}

// What the progress of one upload says about its lists, in the order they were read and saved.
struct UploadTrail {
  std::vector<std::string> read;   // "SOP Price List 1 (Price:STD)"
  std::vector<std::string> saved;  // started saving; all but a failing last one committed
  std::optional<ListSlot> last;    // the list being read or saved last

  // Takes note of one progress text; only a list's "Reading ..." and "Saving ..." lines count.
  // The row texts between them (two for every row) are passed over without being kept.
  void Follow(std::string_view text) {
    if (!text.starts_with("Reading ") && !text.starts_with("Saving ")) return;
    static const std::regex line(R"((Reading|Saving) ((SOP|POP) Price List (\d+) \(.*\)))");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, line)) return;
    (m[1] == "Reading" ? read : saved).push_back(m[2].str());
    std::string mode = m[3].str();
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    last = ListSlot{mode, std::stoi(m[4].str())};
  }
};

// The service the upload meets: the installed one, with the command's options answering the
// two dialogs and the missing-product prompt as a person would (the dialogs run for real), and
// the progress followed, for it tells which lists were read and saved.
class UploadService : public ui::Service {
 public:
  // `asks`: a person answers what no option answers.
  UploadService(std::shared_ptr<ui::Service> inner, const UploadOptions& options, bool asks)
      : m_inner(std::move(inner)), m_options(options), m_bAsks(asks) {
    if (!options.lists.empty()) m_lists = ParseLists(options.lists);
    if (!options.existing.empty()) m_existing = ExistingOption(options.existing);
    if (!options.missing.empty()) m_missing = MissingButton(options.missing);
  }

  int ShowMessage(const ui::Message& message) override {
    if (message.text == "Sheet saved") m_bSaved = true;
    if (m_missing && ui::MatchesPattern("Product/Service Code: * not found", message.text)) {
      std::printf("%s: %s (--missing %s)\n", message.text.c_str(),
                  message.buttons.at(static_cast<size_t>(*m_missing - 1)).c_str(), m_options.missing.c_str());
      return *m_missing;
    }
    return m_inner->ShowMessage(message);
  }
  void ReportError(const ui::ErrorInfo& error) override {
    m_lastError = error;
    m_inner->ReportError(error);
  }
  void ShowProgress(std::string_view text) override {
    m_trail.Follow(text);
    m_inner->ShowProgress(text);
  }
  void HideProgress() override { m_inner->HideProgress(); }
  std::vector<size_t> ShowPickList(const ui::PickList& list) override { return m_inner->ShowPickList(list); }
  bool Administer(ui::RangeAdministration& administration) override { return m_inner->Administer(administration); }

  void ShowDialog(forms::Form& form) override {
    if (form.Name() == "frmUploadConfirmation" && m_lists) return ChooseLists(form);
    if (form.Name() == "frmUploadConfirmation" && !m_bAsks) {
      // without a person, every list the dialog ticks is uploaded unless an answer says otherwise
      try {
        return m_inner->ShowDialog(form);
      } catch (const com::Error& e) {
        if (!form.Loaded() || e.Description().rfind("No answer was given for the dialog", 0) != 0) throw;
      }
      // with OK disabled the dialog has said why already ("No price list on the sheet")
      const forms::Control* ok = form.FindControl("cmdok");
      const char* answer = ok != nullptr && ok->IsActive() ? "click cmdok" : "click cmdCancel";
      return ui::DialogScript::Play(form, ui::DialogScript::Parse(answer, "upload"));
    }
    if (form.Name() == "frmPriceListExist" && m_existing) {
      const std::string answer = *m_existing == 0
                                     ? "click cmdCancel"
                                     : "choose optHandleExisting(" + std::to_string(*m_existing - 1) + "); click cmdok";
      return ui::DialogScript::Play(form, ui::DialogScript::Parse(answer, "--existing"));
    }
    m_inner->ShowDialog(form);
  }

  bool Saved() const { return m_bSaved; }
  const ui::ErrorInfo& LastError() const { return m_lastError; }
  const UploadTrail& Trail() const { return m_trail; }

 private:
  // Ticks exactly the boxes of the lists asked for and presses OK; a list the dialog does not
  // offer is an error naming it and the lists it does offer.
  void ChooseLists(forms::Form& form) {
    std::set<ListSlot> offered;
    std::string script;
    for (const char* mode : {"sop", "pop"}) {
      const std::string array = std::string("chk") + (mode[0] == 's' ? "SOP" : "POP") + "PriceList";
      for (int i = 0; i < 30; ++i) {
        const std::string name = array + "(" + std::to_string(i) + ")";
        const forms::Control* box = form.FindControl(name);
        if (box == nullptr || !box->IsShown()) continue;
        const ListSlot slot{mode, i + 1};
        offered.insert(slot);
        const bool wanted = std::find(m_lists->begin(), m_lists->end(), slot) != m_lists->end();
        script += (wanted ? "check " : "uncheck ") + name + "; ";
      }
    }
    for (const ListSlot& slot : *m_lists) {
      if (offered.count(slot) != 0) continue;
      std::string names;
      for (const ListSlot& o : offered) names += (names.empty() ? "" : ", ") + o.Name();
      throw com::Error(com::vbErr::InvalidCall, "--lists",
                       "--lists: " + slot.Name() + " is not a price list on the sheet (the sheet offers " +
                           (names.empty() ? std::string("none") : names) + ")");
    }
    ui::DialogScript::Play(form, ui::DialogScript::Parse(script + "click cmdok", "--lists"));
  }

  std::shared_ptr<ui::Service> m_inner;
  const UploadOptions& m_options;
  bool m_bAsks;
  std::optional<std::vector<ListSlot>> m_lists;
  std::optional<int> m_existing;
  std::optional<int> m_missing;
  UploadTrail m_trail;
  ui::ErrorInfo m_lastError;
  bool m_bSaved = false;
};

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "none" : text;
}

// The area of a name of the sheet, or nothing.
std::optional<xlsx::Area> NamedArea(excel::Worksheet& sheet, const std::string& name) {
  auto found = sheet.Names()->Find(name);
  if (!found) return std::nullopt;
  try {
    auto range = found->RefersToRange();
    if (range) return range->Area();
  } catch (const com::Error&) {
  }
  return std::nullopt;
}

// The column a failure's description points at, as the range name of the list's field.
std::string FieldOf(const std::string& description) {
  static const std::pair<std::regex, const char*> fields[] = {
      {std::regex("VatIndicator|VAT", std::regex::icase), "VAT"},
      {std::regex("date", std::regex::icase), "start_date"},
      {std::regex("unit", std::regex::icase), "unit_code"},
      {std::regex("customer", std::regex::icase), "customer"},
      {std::regex("product|service", std::regex::icase), "product"},
      {std::regex("new_price", std::regex::icase), "new_price"},
      {std::regex("price", std::regex::icase), "price"},
  };
  for (const auto& [pattern, field] : fields) {
    if (std::regex_search(description, pattern)) return field;
  }
  return "";
}

// The cells of a list's row on the sheet: the sheet row, the product cell, the span of the
// list's columns and the cell a description points at ("" for what it cannot find).
struct RowCells {
  int32_t sheetRow = 0;
  std::string product, list, cell;
};

RowCells CellsOf(excel::Worksheet& sheet, const ListSlot& slot, int32_t sheetRow, const std::string& description) {
  RowCells cells;
  cells.sheetRow = sheetRow;
  const std::string sheetName = sheet.Name();
  const auto at = [&](int32_t left, int32_t right) {
    return sheetName + "!" + xlsx::CellName(sheetRow, left) +
           (right > left ? ":" + xlsx::CellName(sheetRow, right) : "");
  };
  if (auto product = NamedArea(sheet, "product")) cells.product = at(product->left, product->left);
  char number[8];
  std::snprintf(number, sizeof number, "%02d", slot.number);
  std::optional<xlsx::Area> span;
  for (const char* field : {"start_date", "end_date", "new_price", "price", "VAT", "unit_code"}) {
    if (auto area = NamedArea(sheet, slot.mode + "_" + field + number)) {
      if (!span) span = *area;
      span->left = std::min(span->left, area->left);
      span->right = std::max(span->right, area->right);
    }
  }
  if (span) cells.list = at(span->left, span->right);
  const std::string field = FieldOf(description);
  const std::string name = field == "product" || field == "customer" ? field : slot.mode + "_" + field + number;
  if (!field.empty()) {
    if (auto area = NamedArea(sheet, name)) cells.cell = at(area->left, area->left);
  }
  return cells;
}

// The sheet row of a row within the lists.
int32_t SheetRow(excel::Worksheet& sheet, int32_t row) {
  const auto product = NamedArea(sheet, "product");
  return product ? product->top + row - 1 : row;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// Prints the dry run's findings; returns the number of failures among them.
int PrintDryRun(excel::Worksheet& sheet, const std::string& findings) {
  std::vector<std::string> saves;
  std::vector<std::string> failures;
  std::istringstream lines(findings);
  for (std::string line; std::getline(lines, line);) {
    const auto f = Fields(line);
    if (f.size() < 4) continue;
    std::string mode = f[1];
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const ListSlot slot{mode, std::stoi(f[2])};
    const std::string list = f[1] + " list " + f[2] + " (" + f[3] + ")";
    if (f[0] == "save" && f.size() >= 10) {
      saves.push_back("  " + list + ": " + f[4] + " lines read; the save would write " + f[5] + " rows: " + f[6] +
                      " stored rows kept, " + f[7] + " replaced, " + f[8] + " dropped, " + f[9] + " new");
    } else if (f[0] == "row" && f.size() >= 7) {
      const RowCells cells = CellsOf(sheet, slot, SheetRow(sheet, std::stoi(f[4])), f[6]);
      failures.push_back("  " + list + ", sheet row " + std::to_string(cells.sheetRow) +
                         (cells.cell.empty() ? ", cells " + cells.list : ", cell " + cells.cell) + ": " + f[6]);
    } else if (f[0] == "list" && f.size() >= 6) {
      failures.push_back("  " + list + ": " + f[5]);
    }
  }
  std::printf("dry run of sheet %s: nothing was written\n", sheet.Name().c_str());
  if (!saves.empty()) std::printf("what the upload would do:\n");
  for (const auto& text : saves) std::printf("%s\n", text.c_str());
  if (!failures.empty()) std::printf("failing rows and lists (%zu):\n", failures.size());
  for (const auto& text : failures) std::printf("%s\n", text.c_str());
  return static_cast<int>(failures.size());
}

// Prints where the failure is on the sheet (the row the upload selected) and what became of
// the lists.
void ReportFailure(excel::Application& app, const UploadTrail& trail, const std::string& description) {
  auto selection = app.Selection();
  std::string where;
  if (selection && selection->Area().left == 1 && selection->Area().right == xlsx::kMaxColumns &&
      selection->Area().Rows() == 1) {
    excel::Worksheet& sheet = *selection->Worksheet();
    const int32_t row = selection->Area().top;
    where = "the failing row: sheet " + sheet.Name() + ", row " + std::to_string(row);
    if (trail.last) {
      const RowCells cells = CellsOf(sheet, *trail.last, row, description);
      if (!cells.product.empty()) where += ", product " + cells.product;
      if (!cells.list.empty()) where += ", list " + trail.last->Name() + " " + cells.list;
      if (!cells.cell.empty()) where += ", cell " + cells.cell;
    }
  }
  if (!where.empty()) std::fprintf(stderr, "pricesheet: %s\n", where.c_str());
  if (trail.saved.empty()) {
    std::fprintf(stderr, "pricesheet: no price list was saved\n");
    return;
  }
  // each list is committed before the next one starts: the last one started is the failing one
  std::vector<std::string> saved(trail.saved.begin(), trail.saved.end() - 1);
  // unless the connection went during its commit, which the server may have made
  const bool outcomeUnknown = description.find(ado::kCommitOutcomeUnknown) != std::string::npos;
  std::vector<std::string> unsaved;
  for (const auto& list : trail.read) {
    if (std::find(saved.begin(), saved.end(), list) != saved.end()) continue;
    if (outcomeUnknown && list == trail.saved.back()) continue;
    unsaved.push_back(list);
  }
  std::fprintf(stderr, "pricesheet: saved: %s\n", Join(saved).c_str());
  if (outcomeUnknown) {
    std::fprintf(stderr,
                 "pricesheet: perhaps saved (the connection was lost during its commit; look at the list in the ERP): "
                 "%s\n",
                 trail.saved.back().c_str());
  }
  std::fprintf(stderr, "pricesheet: not saved: %s\n", Join(unsaved).c_str());
}

}  // namespace

void AddUploadCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<UploadOptions>();
  auto* cmd = app.add_subcommand("upload", "Save the sheet's price lists into the ERP database, every row checked");
  AddWorkbookOptions(*cmd, context, options->workbook);
  cmd->add_option("--lists", options->lists,
                  "Upload only these lists, by their numbers in the dialog (default: every list on the sheet)")
      ->type_name("sop1,sop3,pop2");
  cmd->add_option("--existing", options->existing, "How to treat every list that exists already")
      ->type_name("replace-all|replace-products|update|cancel");
  cmd->add_option("--missing", options->missing, "The answer to every \"Product/Service Code: ... not found\"")
      ->type_name("accept|accept-all|refuse");
  cmd->add_flag("--dry-run", options->dryRun,
                "Read and check every chosen list and try each save in a transaction that is rolled back: "
                "every failing row and what the upload would do, nothing written");
  cmd->footer(
      "Every chosen list is read and checked before any is saved; each list is then saved in one\n"
      "transaction. The options answer the upload dialog, the existing price list dialog and the\n"
      "missing-product prompt; without them these are asked at the terminal, or taken from --answer.\n"
      "The workbook file is never changed. Exit status 0 after \"Sheet saved\" or a cancel, 1 when\n"
      "a row or a list failed (the row, its cells and the lists saved are printed).\n\n"
      "Examples:\n"
      "  pricesheet upload prices.xlsx --existing update\n"
      "  pricesheet upload prices.xlsx --dry-run --existing update --missing accept-all\n"
      "  pricesheet --no-input upload prices.xlsx --lists sop1,pop2 --existing replace-all --missing refuse");
  cmd->callback([&context, options]() {
    // the options are checked before anything is opened
    if (!options->lists.empty()) ParseLists(options->lists);
    if (!options->existing.empty()) ExistingOption(options->existing);
    if (!options->missing.empty()) MissingButton(options->missing);
    WorkbookSession session(context, options->workbook);
    const bool asks = !context.noInput && ::isatty(STDIN_FILENO) != 0;
    auto service = std::make_shared<UploadService>(ui::CurrentShared(), *options, asks);
    ui::SetCurrent(service);
    const int before = common::ErrorReport::ReportCount();
    if (options->dryRun) {
      const std::string findings = session.Facade()->Call("DryRunUpload").ToString();
      if (common::ErrorReport::ReportCount() > before) return;
      const int failures = PrintDryRun(*session.Book()->ActiveSheet(), findings);
      if (failures > 0) {
        throw com::Error(com::vbObjectError, "pricesheet upload",
                         "the dry run found " + std::to_string(failures) + " failing row" + (failures == 1 ? "" : "s") +
                             " or list" + (failures == 1 ? "" : "s"));
      }
      return;
    }
    // the upload is the add-in's Upload button, clicked as a person clicks it
    session.Click("Upload");
    if (common::ErrorReport::ReportCount() > before) {
      ReportFailure(*session.App(), service->Trail(), service->LastError().description);
    } else if (!service->Saved()) {
      std::printf("nothing was uploaded\n");
    }
  });
}

}  // namespace host
