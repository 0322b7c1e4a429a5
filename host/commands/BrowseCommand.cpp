// pricesheet browse BOOK CELL [--entry records|op-services|po-services] [--pick ...]: the cell
// browse as a person does it: a right-click on the cell (the add-in refreshes its entries of the
// cell menu), then a click on one of those entries; the picked rows are written and the workbook
// saved. pricesheet mark BOOK [--remove]: marks a workbook for browsing, or unmarks it.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "host/HostContext.h"
#include "host/MenuClick.h"
#include "host/commands/WorkbookSession.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/DialogScript.h"

namespace host {
namespace {

// The cell-menu entries a browse may click, by the name the command line uses.
const std::map<std::string, std::string>& Entries() {
  // The keys must be the same words as in the --entry check of AddBrowseCommand: Browse looks the
  // caption up with at(), which throws for a key missing here.
  static const std::map<std::string, std::string> entries = {
      {"records", "Brow&se Records"}, {"op-services", "Browse OP Services"}, {"po-services", "Browse PO Services"}};
  return entries;
}

[[noreturn]] void Fail(std::string description) {
  throw com::Error(com::vbErr::InvalidCall, "pricesheet", std::move(description));
}

// A --pick word as the pick list's answer reads it: quoted when it holds blanks or commas.
std::string PickWord(const std::string& word) {
  // A word with a blank, comma, tab or quote would be read as several or end early, and an empty
  // one would vanish, so these are quoted with inner quotes doubled. P0001 stays bare; A,B becomes
  // "A,B".
  if (word.find_first_of(" ,\t\"") == std::string::npos && !word.empty()) return word;
  std::string quoted = "\"";
  for (const char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Whether the workbook carries the browse mark the engine names.
bool IsMarked(WorkbookSession& session) {
  // The property's name is asked of the engine instead of being repeated here, so both look for
  // the same mark. A missing property and one holding false both count as unmarked.
  const std::string mark = session.Facade()->Call("BrowseComponentName").ToString();
  auto property = session.Book()->CustomDocumentProperties()->Find(mark);
  return property && property->Value().ToBool();
}

// The cell CELL names: "A6" on the active sheet, or "Prices!A6", which activates that sheet.
std::shared_ptr<excel::Range> TargetCell(WorkbookSession& session, const std::string& cell) {
  // May be null. That is checked only after the sheet part has been read, because a cell such as
  // Prices!A6 brings its own sheet and needs no active one.
  std::shared_ptr<excel::Worksheet> sheet = session.Book()->ActiveSheet();
  std::string address = cell;
  // The last "!" splits, as a quoted sheet name may hold one itself: 'A!B'!A6 gives the sheet A!B
  // and the address A6.
  if (const size_t bang = cell.rfind('!'); bang != std::string::npos) {
    std::string name = cell.substr(0, bang);
    // The length is tested so that a single quote character is not taken for both the opening and
    // the closing one.
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
    try {
      sheet = session.Book()->Worksheets()->Item(name);
    } catch (const com::Error&) {
      Fail("The workbook has no sheet named \"" + name + "\" (cell " + cell + ")");
    }
    // RightClick selects the cell later, and a spreadsheet selects cells on its active sheet.
    sheet->Activate();
    address = cell.substr(bang + 1);
  }
  if (!sheet) Fail("The workbook has no worksheet to browse on");
  std::shared_ptr<excel::Range> range;
  // Only com::Error is turned into the message about the address; other exceptions pass through
  // unchanged.
  try {
    range = sheet->Range(address);
  } catch (const com::Error&) {
    Fail("\"" + cell + "\" is not a cell address (write it as A6 or Prices!A6)");
  }
  // An area such as A6:A7 is a valid address and gets this far, but a browse starts from exactly
  // one cell.
  if (range->Count() != 1) Fail("\"" + cell + "\" is not one cell");
  return range;
}

struct BrowseOptions {
  WorkbookOptions workbook;
  std::string cell;
  std::string entry = "records";
  std::vector<std::string> pick;
};

void Browse(HostContext& context, const BrowseOptions& options) {
  // The answer must be ready before the session starts, since the pick list opens during the
  // click. The picks P0001 and "A B" become: pick * = P0001 "A B". Without --pick the list stays
  // empty.
  std::vector<std::string> first;
  if (!options.pick.empty()) {
    std::string answer;
    for (const std::string& word : options.pick) answer += (answer.empty() ? "" : " ") + PickWord(word);
    first.push_back("pick * = " + answer);
  }
  WorkbookSession session(context, options.workbook, first);
  const std::string& book = options.workbook.book;
  // Checked before the right-click, so that the user learns how to mend it instead of hearing
  // about a missing menu entry.
  if (!IsMarked(session)) {
    Fail(book + " is not marked for browsing, so the cell menu has no browse entries; mark it first: pricesheet mark " +
         book);
  }
  auto cell = TargetCell(session, options.cell);
  // Built once for the messages, as sheet and relative address: Prices!A6.
  const std::string where = cell->Worksheet()->Name() + "!" + cell->Address(false, false);
  const std::string& caption = Entries().at(options.entry);
  MenuClick click(session.Host());
  // Must come before the entry is looked up: it is in answer to the right-click that the add-in
  // enables or disables its entries for this cell, so an earlier look would show an older state.
  click.RightClick(cell);
  auto entry = MenuClick::FindButton(*session.App()->CommandBars()->Item("Cell")->Controls(), caption);
  // A disabled entry is caught here to name the cell, which the error of CellEntry could not do
  // from the caption alone. An entry that was not found skips this test and is left to CellEntry.
  if (entry && !entry->Enabled()) {
    Fail("No browse applies to the cell " + where + " (the cell menu's entry \"" + ui::PlainCaption(caption) +
         "\" is disabled there); " + book + " was not changed");
  }
  click.CellEntry(caption);
  // Three endings: saved, not saved because errors were reported, or not saved with no error,
  // which is taken as nothing picked.
  if (session.SaveIfChanged()) {
    std::printf("browsed %s and saved %s\n", where.c_str(), book.c_str());
  } else if (common::ErrorReport::ReportCount() > 0) {
    std::fprintf(stderr, "pricesheet: %s was not changed\n", book.c_str());
  } else {
    std::printf("nothing was picked; %s was not changed\n", book.c_str());
  }
}

}  // namespace

void AddBrowseCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<BrowseOptions>();
  auto* cmd = app.add_subcommand("browse", "Fill cells from a pick list, as the cell menu's browse entries do");
  AddWorkbookOptions(*cmd, context, options->workbook);
  cmd->add_option("CELL", options->cell, "The cell to browse on: A6, or Prices!A6 on another sheet")->required();
  // The default shown in the help is the one BrowseOptions sets, records.
  cmd->add_option("--entry", options->entry,
                  "The cell-menu entry to click: records (Browse Records, what the cell's range offers), "
                  "op-services (sales services) or po-services (purchase services) into a product cell")
      ->check(CLI::IsMember({"records", "op-services", "po-services"}))
      ->capture_default_str();
  // At least one word must follow, with no upper limit: --pick P0001 P0002 gives two entries in
  // the vector.
  cmd->add_option("--pick", options->pick,
                  "Answer the pick list: codes (the list's first column), row numbers from 1, all, or none")
      ->expected(1, -1);
  cmd->footer(
      "The workbook must be marked for browsing (pricesheet mark BOOK). A right-click on CELL lets\n"
      "the add-in enable the entries that apply there; the chosen entry is then clicked. Rows\n"
      "picked for the product or customer column are written from CELL's row downwards; a\n"
      "purchase price list picked on a list's supplier or code cell fills that list's header.\n"
      "At a terminal the list is shown and answered there: type row numbers or codes, or a text\n"
      "to list the rows holding it. The workbook is saved only when something was written and\n"
      "no error was reported.\n\n"
      "A date cell's list also offers the row \"other\", which asks for a date typed.\n\n"
      "Examples:\n"
      "  pricesheet browse prices.xlsx A6 --pick P0001 P0002\n"
      "  pricesheet browse prices.xlsx Prices!A9 --entry po-services --pick 1\n"
      "  pricesheet --no-input browse prices.xlsx Z4 --answer 'pick * = 2'\n"
      "  pricesheet --no-input browse prices.xlsx G6 --pick other --answer 'input * = 2027-04-17'");
  cmd->callback([&context, options]() { Browse(context, *options); });
}

void AddMarkCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<WorkbookOptions>();
  auto remove = std::make_shared<bool>(false);
  auto* cmd = app.add_subcommand("mark", "Mark a workbook for browsing (its cells get the browse entries)");
  AddWorkbookOptions(*cmd, context, *options);
  cmd->add_flag("--remove", *remove, "Unmark the workbook instead");
  cmd->footer(
      "A marked workbook gets the cell menu's browse entries (Browse Records, Browse OP Services,\n"
      "Browse PO Services) whenever it is opened. The mark is kept in the workbook file.\n\n"
      "Examples:\n  pricesheet mark prices.xlsx\n  pricesheet mark prices.xlsx --remove");
  cmd->callback([&context, options, remove]() {
    WorkbookSession session(context, *options);
    const bool marked = IsMarked(session);
    // Equal values mean there is work: marked with --remove, or unmarked without it. Unequal ones
    // mean that the workbook is already as asked, so the command ends without calling the engine
    // or saving.
    if (marked != *remove) {
      std::printf("%s is %s for browsing; nothing to do\n", options->book.c_str(), marked ? "marked" : "not marked");
      return;
    }
    // The engine is handed a worksheet although the mark belongs to the workbook, so a workbook
    // without an active one is refused first.
    auto sheet = session.Book()->ActiveSheet();
    if (!sheet) Fail(options->book + " has no worksheet");
    // The second argument is the --remove flag: true takes the mark away, false sets it.
    session.Facade()->Call("SpecialBrowseCode", {com::Variant(sheet), com::Variant(*remove)});
    // A missing save is a failure here, unlike in Browse, because the test above has shown that
    // the mark had to change.
    if (!session.SaveIfChanged()) Fail(options->book + " was not changed");
    std::printf("%s %s for browsing\n", *remove ? "unmarked" : "marked", options->book.c_str());
  });
}

}  // namespace host
