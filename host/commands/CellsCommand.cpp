// pricesheet cells: the text a range of a workbook shows, cell by cell.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "host/HostContext.h"
#include "host/commands/Field.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Sheet.h"

namespace host {
namespace {

struct CellsOptions {
  std::string file;
  std::string range;
  std::string sheet;
  bool iso = false;
};

void PrintCells(const CellsOptions& options) {
  auto app = excel::Application::Create();
  auto book = app->Workbooks()->Open(options.file);
  std::shared_ptr<excel::Worksheet> sheet;
  if (options.sheet.empty()) {
    // Null when no worksheet is active, so it is tested before the range is asked for.
    sheet = book->ActiveSheet();
    // a chart sheet in view, or no worksheet at all
    if (!sheet) throw com::Error(com::vbErr::ObjectNotSet, "pricesheet", "You need to have a spreadsheet open");
  } else {
    sheet = book->Worksheets()->Item(options.sheet);
  }
  auto range = sheet->Range(options.range);
  // Whole rows or columns stop at the last stored cell: the sheet below it is empty.
  xlsx::Area area = range->Area();
  // The used area is asked of the range's own sheet, not of the variable above, as a defined name
  // may lead to another sheet.
  if (const auto used = range->Worksheet()->Data().UsedArea()) {
    // The inner min cuts the range at the last used row, the outer max keeps at least its first
    // row. With data down to row 20, B:B ends at 20, while B30:B40 becomes row 30 alone and still
    // prints one line.
    area.bottom = std::max(area.top, std::min(area.bottom, used->bottom));
    area.right = std::max(area.left, std::min(area.right, used->right));
  } else {
    // An empty sheet has no used area to cut at, so only the first cell remains; a whole column
    // would otherwise print every row of the sheet.
    area.bottom = area.top;
    area.right = area.left;
  }
  for (int32_t r = 0; r < area.Rows(); ++r) {
    std::string line;
    for (int32_t c = 0; c < area.Columns(); ++c) {
      // Item counts from 1 relative to the range's first cell, while area holds sheet coordinates.
      // For B2:D10 the first pass gives 2 - 2 + 0 + 1 = 1 in both directions, which is B2.
      auto cell = range->Item(area.top - range->Row() + r + 1, area.left - range->Column() + c + 1);
      if (c > 0) line += '\t';
      const com::Variant value = cell->Value();
      // The value is read for its type only; everything but a date under --iso prints the
      // displayed text. An ISO date holds no tab or line break, so it needs no Field.
      if (options.iso && value.Type() == com::VarType::Date) {
        line += value.IfDate()->ToIso();
      } else {
        line += Field(cell->Text().ToString());
      }
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

void AddCellsCommand(CLI::App& app, HostContext& context) {
  // The options outlive this function through the shared pointer, as the callback reads them once
  // the command line has been parsed.
  auto options = std::make_shared<CellsOptions>();
  auto* cmd = app.add_subcommand("cells", "Print the text of a range's cells, tab-separated, one row a line");
  cmd->add_option("BOOK", options->file, "Workbook file (.xlsx)")->required();
  cmd->add_option("RANGE", options->range, "An address (B2:D10, B:B) or a defined name (product)")->required();
  cmd->add_option("--sheet", options->sheet, "The sheet to read (default: the workbook's active sheet)")
      ->type_name("NAME");
  cmd->add_flag("--iso", options->iso, "Write dates as yyyy-mm-dd instead of the short date form");
  cmd->footer(
      "Each cell shows what a spreadsheet displays under its number format; dates in the short\n"
      "date form of the settings (or ISO with --iso). Tabs and line breaks inside a cell are\n"
      "written as \\t and \\n. Whole rows or columns stop at the sheet's last stored cell.\n"
      "Examples:\n  pricesheet cells prices.xlsx A1:F20\n"
      "  pricesheet cells prices.xlsx product --sheet 'Price List' --iso");
  cmd->callback([&context, options]() {
    // Prepare comes first, as the short date form printed by PrintCells depends on the settings.
    context.Prepare();
    PrintCells(*options);
  });
}

}  // namespace host
