/*
 * Lets a person answer on a line-based terminal. Output goes through Write and input through
 * ReadLine, except the progress text, which lives on the error stream and is wiped by Write before
 * other text appears. Message, pick and administration lines are read by DialogScript, so typed
 * and scripted answers share one language. The end of input is remembered and makes later
 * questions come out as closed or cancelled. ShowDialog draws the form and hands each command to
 * DialogCommand, whose result says whether to draw again.
 */
#include "platform/ui/TerminalService.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/RangeAdministration.h"
#include "platform/ui/ScriptedService.h"

namespace ui {
namespace {

// The commands DialogCommand understands, together with the empty line, ? and the end of input,
// which ShowDialog handles itself; a change to either method's commands belongs here too.
constexpr const char* kDialogHelp =
    "Commands:\n"
    "  N          click control N: toggle a check box, choose an option, press a button\n"
    "  N TEXT     type TEXT into combo box N (N = empties it)\n"
    "  N ?        show the list of combo box N;  N #R  picks row R of it\n"
    "  CAPTION    press the button with that caption\n"
    "  ?          this help;  an empty line draws the dialog again\n"
    "  end of input (Ctrl-D) answers Cancel\n";

constexpr const char* kAdminHelp =
    "Commands:\n"
    "  list [GROUP]                    the groups, or the ranges of a group (* and ? allowed)\n"
    "  place NAME ADDRESS              place a range, as in: place product A2:A101\n"
    "  remove NAME                     remove a placed range\n"
    "  layout SALES PURCHASE ROWS      lay out a standard sheet\n"
    "  finish                          check the ranges and end\n"
    "  cancel                          end without checking (also end of input)\n";

std::string IconText(Icon icon) {
  switch (icon) {
    case Icon::Critical: return "Stop: ";
    case Icon::Question: return "Question: ";
    case Icon::Exclamation: return "Warning: ";
    case Icon::Information: return "Note: ";
    default: return "";
  }
}

// The cells of a table padded to their column's width (at most 40 characters shown).
// The rows `which` of a list (all when empty), each numbered by its place in the whole list.
std::string Table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                  size_t marked, const std::vector<size_t>& which = {}) {
  // Widths are taken over all rows, not just those in which, so the columns keep their place when
  // a filtered part of the list is shown.
  std::vector<size_t> widths(header.size(), 0);
  auto cut = [](const std::string& s) { return s.size() > 40 ? s.substr(0, 39) + "~" : s; };
  for (size_t c = 0; c < header.size(); ++c) widths[c] = cut(header[c]).size();
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], cut(row[c]).size());
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (size_t c = 0; c < widths.size(); ++c) {
      std::string cell = c < cells.size() ? cut(cells[c]) : "";
      cell.resize(widths[c], ' ');
      out += (c == 0 ? "" : "  ") + cell;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  // With 120 rows the numbers take 3 places, and the header is moved in by 6: two for the marker,
  // three for the number and one blank.
  const size_t numberWidth = std::to_string(rows.size()).size();
  std::string text = std::string(numberWidth + 3, ' ') + line(header) + "\n";
  std::vector<size_t> all;
  // Empty stands for all rows, so a caller whose search found nothing must not pass its result on;
  // ShowPickList reports that case itself.
  if (which.empty()) {
    for (size_t r = 0; r < rows.size(); ++r) all.push_back(r);
  }
  for (const size_t r : which.empty() ? all : which) {
    std::string number = std::to_string(r + 1);
    number.insert(0, numberWidth - number.size(), ' ');
    text += (r == marked ? "> " : "  ") + number + " " + line(rows[r]) + "\n";
  }
  return text;
}

// Long lists are shown a window at a time, from the start row.
constexpr size_t kShownRows = 30;

std::vector<size_t> StartWindow(const PickList& list) {
  const size_t count = list.rows.size();
  size_t first = 0;
  // The window is moved back when it would run past the end: of 100 rows with start 90, min(90,
  // 70) shows the rows numbered 71 to 100. A start outside the list counts as 0.
  if (count > kShownRows) first = std::min(list.start < count ? list.start : 0, count - kShownRows);
  std::vector<size_t> rows;
  for (size_t r = first; r < count && rows.size() < kShownRows; ++r) rows.push_back(r);
  return rows;
}

// The rows of which some cell holds the (lower-case) text.
std::vector<size_t> Holding(const PickList& list, const std::string& text) {
  std::vector<size_t> rows;
  for (size_t r = 0; r < list.rows.size(); ++r) {
    for (const std::string& cell : list.rows[r]) {
      if (base::LowerCase(cell).find(text) != std::string::npos) {
        rows.push_back(r);
        break;
      }
    }
  }
  return rows;
}

// Up to kShownRows of the rows, and a line saying how many more there are.
std::string PickRows(const PickList& list, std::vector<size_t> rows) {
  const size_t found = rows.size();
  if (rows.size() > kShownRows) rows.resize(kShownRows);
  std::string text = Table(list.columns, list.rows, list.start, rows);
  // The count is set against the whole list and not against the rows found: 45 matches among 200
  // rows give "30 of 200 rows shown".
  if (found > rows.size() || rows.size() < list.rows.size()) {
    text += std::to_string(rows.size()) + " of " + std::to_string(list.rows.size()) +
            " rows shown; type a text to list the rows holding it.\n";
  }
  return text;
}

}  // namespace

// Colour depends on the output stream and progress on the error stream, so either can be
// redirected without affecting the other. NO_COLOR switches colour off by being set at all,
// whatever its value.
TerminalService::TerminalService(std::FILE* in, std::FILE* out, std::FILE* err, Clock clock)
    : m_in(in),
      m_out(out),
      m_err(err),
      m_bColour(::isatty(::fileno(out)) != 0 && std::getenv("NO_COLOR") == nullptr),
      m_bProgressTerminal(::isatty(::fileno(err)) != 0),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)) {}

void TerminalService::Write(std::string_view text) {
  // The progress text may stand on the same screen line, so it goes first; the flush is needed
  // because prompts end without a line break.
  ClearProgress();
  std::fwrite(text.data(), 1, text.size(), m_out);
  std::fflush(m_out);
}

std::string TerminalService::Bold(std::string_view text) const {
  return m_bColour ? "\033[1m" + std::string(text) + "\033[0m" : std::string(text);
}

std::string TerminalService::Red(std::string_view text) const {
  return m_bColour ? "\033[31m" + std::string(text) + "\033[0m" : std::string(text);
}

void TerminalService::ClearProgress() {
  if (!m_bProgressShown) return;
  std::fputs("\r\033[K", m_err);
  std::fflush(m_err);
  m_bProgressShown = false;
}

std::optional<std::string> TerminalService::ReadLine(std::string_view prompt) {
  // Asking again after the end would print a prompt that no one can answer, so later calls return
  // at once.
  if (m_bEndOfInput) return std::nullopt;
  Write(prompt);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(m_in)) != EOF && c != '\n') line += static_cast<char>(c);
  // A last line without a line break is still returned as an answer; the end is then noticed on
  // the next call.
  if (c == EOF && line.empty()) {
    m_bEndOfInput = true;
    Write("\n");
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int TerminalService::ShowMessage(const Message& message) {
  std::string text = "\n";
  if (!message.title.empty()) text += Bold(message.title) + "\n";
  text += IconText(message.icon) + message.text + "\n";
  std::string buttons;
  for (size_t i = 0; i < message.buttons.size(); ++i) {
    buttons +=
        (i == 0 ? "  " : "   ") + std::string("[") + std::to_string(i + 1) + "] " + PlainCaption(message.buttons[i]);
  }
  Write(text + buttons + "\n");
  // With nothing to choose between, any line counts as pressing the button, and the end of input
  // as closing the message.
  if (message.buttons.size() <= 1) {
    return ReadLine("Press Enter for " + PlainCaption(message.buttons.empty() ? "OK" : message.buttons.front()) + ": ")
               ? 1
               : 0;
  }
  for (;;) {
    const auto line = ReadLine("Answer (number or caption): ");
    if (!line) return 0;
    if (base::Trim(*line).empty()) continue;
    try {
      return DialogScript::MessageAnswer(*line, message.buttons, message.text);
    } catch (const com::Error&) {
      Write("Answer with a number from 1 to " + std::to_string(message.buttons.size()) +
            ", a button's caption, or close.\n");
    }
  }
}

void TerminalService::ReportError(const ErrorInfo& error) { Write("\n" + Red(ErrorReportText(error))); }

// A text that only counts on from the one on the line (a row number moving) waits for the
// interval; any other text (a new list, a new step) is drawn at once. A text that waits is
// not drawn later: the next one drawn is always the latest.
bool TerminalService::ProgressWaits(std::string_view text, std::chrono::steady_clock::time_point now) const {
  if (!m_bProgressShown || now - m_progressDrawn >= kProgressInterval) return false;
  // Splits off the digits at the end: "Row 12" and "Row 13" both leave "Row " and so can wait,
  // while "12 of 50" and "13 of 50" leave "12 of " and "13 of ", which differ, so the second is
  // drawn at once.
  const auto stem = [](std::string_view s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9') --end;
    return std::pair(s.substr(0, end), end < s.size());
  };
  const auto [shown, shownCounts] = stem(m_sProgress);
  const auto [next, nextCounts] = stem(text);
  return shownCounts && nextCounts && shown == next;
}

void TerminalService::ShowProgress(std::string_view text) {
  if (!m_bProgressTerminal) return;
  const auto now = m_clock();
  // A text held back leaves m_sProgress and m_progressDrawn as they are, so the interval runs from
  // the last text drawn and a steady stream of updates cannot put off the next drawing for ever.
  if (ProgressWaits(text, now)) return;
  std::fputs("\r\033[K", m_err);
  std::fwrite(text.data(), 1, text.size(), m_err);
  std::fflush(m_err);
  m_bProgressShown = true;
  m_sProgress.assign(text);
  m_progressDrawn = now;
}

void TerminalService::HideProgress() { ClearProgress(); }

std::vector<size_t> TerminalService::ShowPickList(const PickList& list) {
  std::string text = "\n" + Bold("== " + list.title + " ==") + "\n";
  if (!list.prompt.empty()) text += list.prompt + "\n";
  if (list.rows.empty()) {
    Write(text + "The list is empty.\n");
    return {};
  }
  Write(text + PickRows(list, StartWindow(list)));
  const std::string prompt = list.multiple ? "Rows to pick (numbers or codes; all; text to filter; empty to cancel): "
                                           : "Row to pick (number or code; text to filter; empty to cancel): ";
  for (;;) {
    const auto line = ReadLine(prompt);
    if (!line) return {};
    const std::string answer(base::Trim(*line));
    const std::string lower = base::LowerCase(answer);
    if (lower.empty() || lower == "cancel" || lower == "none") return {};
    try {
      return DialogScript::PickAnswer(answer, list);
    } catch (const com::Error& e) {
      // One word that names no row is a filter: the rows holding it are listed.
      const bool oneWord = answer.find_first_of(" ,\t") == std::string::npos;
      // Numbers and answers of several words are meant as picks, so their error is shown: a 250
      // that PickAnswer refuses is reported, while a refused word such as lon goes on to the
      // search.
      if (!oneWord || std::all_of(answer.begin(), answer.end(), [](unsigned char c) { return std::isdigit(c); })) {
        Write(e.Description() + "\n");
        continue;
      }
      const std::vector<size_t> found = Holding(list, lower);
      if (found.empty()) {
        Write("No row holds \"" + answer + "\".\n");
      } else {
        // Filtered rows keep their numbers from the whole list, and PickAnswer still works on that
        // list, so a number shown earlier stays valid.
        Write(PickRows(list, found));
      }
    }
  }
}

std::optional<std::string> TerminalService::InputBox(const TextInput& input) {
  std::string text = "\n" + Bold("== " + input.title + " ==") + "\n";
  Write(text);
  const auto line =
      ReadLine(input.prompt + (input.text.empty() ? "" : " [" + input.text + "]") + " (end of input cancels): ");
  if (!line) return std::nullopt;
  const std::string typed(base::Trim(*line));
  // An empty line takes the offered text; with none offered it gives an empty text, which is not
  // the same as the cancel above.
  return typed.empty() ? input.text : typed;
}

void TerminalService::ShowDialog(forms::Form& form) {
  bool draw = true;
  while (form.Loaded()) {
    if (draw) {
      const DialogView view(form);
      Write("\n" + view.Text());
    }
    // Set again each round so that an empty line draws the dialog; help and refused commands turn
    // it off to leave their text in view.
    draw = true;
    const auto line = ReadLine("> ");
    if (!line) {
      // End of input: as the person's Cancel, then as closing the window.
      if (forms::CommandButton* cancel = form.CancelButton()) cancel->Press();
      if (form.Loaded()) form.Unload();
      if (form.Loaded()) {
        throw com::Error(com::vbErr::InvalidCall, "ui",
                         "The dialog " + form.Name() + " could not be closed at the end of the input");
      }
      return;
    }
    const std::string command(base::Trim(*line));
    if (command.empty()) continue;
    if (command == "?") {
      Write(kDialogHelp);
      draw = false;
      continue;
    }
    // Numbers are looked up in a view of the form as it stands now, since a handler may have
    // changed it after an earlier drawing.
    const DialogView view(form);
    draw = DialogCommand(form, command, view);
  }
}

// Returns true when the form may have changed and must be drawn again, false when only a message
// or list was written. Leading digits make the command a control number, so a caption that begins
// with a digit has to be reached by its number.
bool TerminalService::DialogCommand(forms::Form& form, const std::string& command, const DialogView& view) {
  size_t digits = 0;
  while (digits < command.size() && std::isdigit(static_cast<unsigned char>(command[digits]))) ++digits;
  if (digits == 0) {
    forms::Control* control = nullptr;
    try {
      control = DialogScript::Find(form, command);
    } catch (const com::Error& e) {
      Write(e.Description() + "\n");
      return false;
    }
    if (control == nullptr || !control->IsActive() || control->Kind() == forms::ControlKind::Label ||
        control->IsContainer() || control->Kind() == forms::ControlKind::ComboBox) {
      Write("Not understood: \"" + command + "\". Type ? for help.\n");
      return false;
    }
    control->Press();
    return true;
  }
  // At most nine digits are converted, so stoul cannot overflow on a long run of digits.
  const size_t number = static_cast<size_t>(std::stoul(command.substr(0, std::min<size_t>(digits, 9))));
  forms::Control* control = view.At(number);
  if (control == nullptr) {
    Write("There is no control " + std::to_string(number) + ". Type ? for help.\n");
    return false;
  }
  const std::string rest(base::Trim(std::string_view(command).substr(digits)));
  if (control->Kind() != forms::ControlKind::ComboBox) {
    if (!rest.empty()) {
      Write("Control " + std::to_string(number) + " takes no text; type just " + std::to_string(number) +
            " to click it.\n");
      return false;
    }
    control->Press();
    return true;
  }
  auto& combo = static_cast<forms::ComboBox&>(*control);
  if (rest.empty()) {
    Write("Type " + std::to_string(number) + " TEXT to fill the box, " + std::to_string(number) +
          " ? to see its list.\n");
    return false;
  }
  if (rest == "?") {
    std::vector<size_t> shown;
    std::vector<std::string> header;
    // shown keeps the original column indices, so that hidden columns and those of zero width are
    // left out of the cells as well as the header.
    for (int32_t c = 0; c < combo.ColumnCount(); ++c) {
      if (combo.Column(c).visible && combo.Column(c).width > 0) {
        shown.push_back(static_cast<size_t>(c));
        header.push_back(combo.Column(c).caption);
      }
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& cells : combo.ListRows()) {
      std::vector<std::string> row;
      for (size_t c : shown) row.push_back(c < cells.size() ? cells[c] : "");
      rows.push_back(std::move(row));
    }
    // The largest size_t equals no row index, so no row is marked.
    Write(combo.ListCount() == 0 ? "The list is empty.\n" : Table(header, rows, static_cast<size_t>(-1)));
    return false;
  }
  if (rest[0] == '#') {
    const std::string row(base::Trim(std::string_view(rest).substr(1)));
    // At most eight digits keep stoi within int32_t; anything else becomes 0 and fails the range
    // test below. Rows are typed from 1 and picked from 0, so #3 calls PickRow(2).
    const bool valid = !row.empty() && row.size() < 9 && std::all_of(row.begin(), row.end(), [](char ch) {
      return std::isdigit(static_cast<unsigned char>(ch));
    });
    const int32_t index = valid ? std::stoi(row) : 0;
    if (index < 1 || index > combo.ListCount()) {
      Write("The list has no row \"" + row + "\" (it has " + std::to_string(combo.ListCount()) + ").\n");
      return false;
    }
    combo.PickRow(index - 1);
    return true;
  }
  // A leading "=" makes the rest plain text: 3 = empties box 3, and 3 =#5 types #5 where 3 #5
  // would pick a row.
  combo.Text(rest[0] == '=' ? std::string(base::Trim(std::string_view(rest).substr(1))) : rest);
  return true;
}

bool TerminalService::Administer(RangeAdministration& administration) {
  auto summary = [&] {
    // The map sorts by name, so order keeps the groups as Ranges first gives them; in counts,
    // first is the number placed and second the total.
    std::vector<std::string> order;
    std::map<std::string, std::pair<int, int>> counts;
    for (const RangePlacement& range : administration.Ranges()) {
      if (counts.find(range.group) == counts.end()) order.push_back(range.group);
      auto& count = counts[range.group];
      ++count.second;
      if (!range.address.empty()) ++count.first;
    }
    std::string text = "\n" + Bold("== Range administration: " + administration.Title() + " ==") + "\n";
    for (const std::string& group : order) {
      text += "  " + group + " (" + std::to_string(counts[group].first) + " of " +
              std::to_string(counts[group].second) + " placed)\n";
    }
    Write(text + "Type ? for help.\n");
  };
  summary();
  for (;;) {
    const auto line = ReadLine("admin> ");
    if (!line) return false;
    std::vector<ScriptAction> actions;
    try {
      actions = DialogScript::Parse(*line, "the command");
    } catch (const com::Error& e) {
      Write(e.Description() + "\n");
      continue;
    }
    if (actions.empty()) continue;
    const ScriptAction& action = actions.front();
    try {
      if (action.verb == "?" || action.verb == "help") {
        Write(kAdminHelp);
      } else if (action.verb == "list" && action.args.empty()) {
        summary();
      } else if (action.verb == "list") {
        std::string text;
        for (const RangePlacement& range : administration.Ranges()) {
          if (!MatchesPattern(action.args[0], range.group)) continue;
          text += "  " + range.name + (range.mandatory ? " *" : "") + "  " + range.label + "  " +
                  (range.address.empty() ? "-" : range.address) + "\n";
        }
        Write(text.empty() ? "No group matches \"" + action.args[0] + "\".\n" : text);
      } else if (action.verb == "finish" || action.verb == "cancel" || action.verb == "place" ||
                 action.verb == "remove" || action.verb == "layout") {
        if (action.verb == "cancel") return false;
        if (action.verb == "finish") {
          const std::string refused = administration.Finish();
          if (refused.empty()) return true;
          Write(Red(refused) + "\n");
          continue;
        }
        // The script language carries out one choice; finish is asked for separately above.
        std::vector<ScriptAction> one{action};
        // The added cancel ends this short script without checking the ranges. It is not the
        // person's own cancel, so the result is dropped and the loop goes on.
        one.push_back(ScriptAction{"cancel", {}});
        DialogScript::PlayAdministration(administration, one);
        Write("Done.\n");
      } else {
        Write("Not understood: \"" + std::string(base::Trim(*line)) + "\". Type ? for help.\n");
      }
    } catch (const com::Error& e) {
      // A failed choice, or a Finish that throws, ends only this command, and the next line is
      // read.
      Write(Red(e.Description()) + "\n");
    }
  }
}

}  // namespace ui
