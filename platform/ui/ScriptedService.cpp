/*
 * Answers questions from a list of prepared lines. AddAnswer splits a line into kind, target and
 * answer, and LoadScript feeds it a file line by line. The showing methods then call Take, which
 * finds the first fitting answer and marks it used, and DialogScript turns its text into a button,
 * rows or actions. Answers must therefore be added before the showing that needs them. Used
 * answers stay in the list, which is how Unused can tell what was left over.
 */
#include "platform/ui/ScriptedService.h"

#include <cctype>
#include <fstream>
#include <ostream>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/RangeAdministration.h"

namespace ui {
namespace {

[[noreturn]] void Fail(std::string description) {
  throw com::Error(com::vbErr::InvalidCall, "ui", std::move(description));
}

// Walks pattern and text together and, on a mismatch, returns to the latest star and lets it take
// one more character. For "*ab" and "aab", the first "a" matches but "b" fails against the second
// "a", so the walk restarts with both positions at 1 and then matches to the end.
bool Match(std::string_view p, std::string_view t) {
  // Iterative glob with one back-track point: linear enough for prompts.
  size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || base::LowerChar(p[pi]) == base::LowerChar(t[ti]))) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view text) { return Match(pattern, text); }

// Both streams are held by reference and must outlive the service.
ScriptedService::ScriptedService(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

void ScriptedService::AddAnswer(std::string_view line, std::string_view origin) {
  const std::string where(origin);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  // Reads a quoted or bare word from i onward and leaves i just behind it. Inside quotes a doubled
  // quote stands for one, so "say ""hi""" gives say "hi". A bare word also ends at "=", so no
  // blank is needed before it.
  auto word = [&]() -> std::string {
    skipBlanks();
    std::string out;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            out += '"';
            i += 2;
            continue;
          }
          ++i;
          return out;
        }
        out += line[i++];
      }
      Fail(where + ": a quote is not closed in \"" + std::string(line) + "\"");
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=') out += line[i++];
    return out;
  };
  const std::string usage = " (write: dialog|message|pick|input|admin TARGET = ANSWER)";

  std::string kindWord = word();
  for (char& c : kindWord) c = base::LowerChar(c);
  Kind kind;
  if (kindWord == "dialog") {
    kind = Kind::Dialog;
  } else if (kindWord == "message") {
    kind = Kind::Message;
  } else if (kindWord == "pick") {
    kind = Kind::Pick;
  } else if (kindWord == "admin") {
    kind = Kind::Admin;
  } else if (kindWord == "input") {
    kind = Kind::Input;
  } else {
    Fail(where + ": \"" + kindWord + "\" is not a kind of answer in \"" + std::string(line) + "\"" + usage);
  }
  const std::string target = word();
  skipBlanks();
  if (target.empty() || i >= line.size() || line[i] != '=') {
    Fail(where + ": the answer \"" + std::string(line) + "\" needs a target and \"=\"" + usage);
  }
  ++i;
  skipBlanks();
  // Only the first "=" after the target divides the line, so input Date = a=b gives the answer
  // a=b. The trimming below also drops the carriage return of a line from a CRLF file.
  std::string answer(line.substr(i));
  while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) answer.pop_back();
  if (answer.empty()) Fail(where + ": the answer \"" + std::string(line) + "\" gives nothing after \"=\"" + usage);
  // Dialog and administration answers are read now, so that a mistake shows before any work.
  if (kind == Kind::Dialog || kind == Kind::Admin) DialogScript::Parse(answer, where);
  m_aAnswers.push_back(Answer{kind, target, answer, where, std::string(line), false});
}

void ScriptedService::LoadScript(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw com::Error(com::vbErr::FileNotFound, "ui", "The script file " + file.string() + " cannot be read");
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts skipped lines too, so that the number in an error is the line's place in the file.
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    AddAnswer(line.substr(first), file.string() + ":" + std::to_string(number));
  }
  // getline stops in the same way at the end and on a read error; bad() tells the two apart.
  if (in.bad()) {
    throw com::Error(com::vbErr::PathFileAccess, "ui",
                     "The script file " + file.string() + " could not be read to the end");
  }
}

std::vector<std::string> ScriptedService::Unused() const {
  std::vector<std::string> out;
  for (const Answer& answer : m_aAnswers) {
    if (!answer.used) out.push_back(answer.written + " (" + answer.origin + ")");
  }
  return out;
}

const ScriptedService::Answer* ScriptedService::Take(Kind kind, std::initializer_list<std::string_view> names) {
  // The order of the answers decides before the order of the names: an earlier answer that fits
  // only the second name wins over a later one that fits the first. The pointer returned is into
  // m_aAnswers and holds only until another answer is added.
  for (Answer& answer : m_aAnswers) {
    if (answer.used || answer.kind != kind) continue;
    for (std::string_view name : names) {
      // A missing title must not be matched by "*", so empty names are passed over.
      if (!name.empty() && MatchesPattern(answer.target, name)) {
        answer.used = true;
        return &answer;
      }
    }
  }
  return nullptr;
}

int ScriptedService::ShowMessage(const Message& message) {
  if (message.buttons.size() <= 1) {
    m_out << (message.title.empty() ? "" : message.title + ": ") << message.text << "\n";
    return 1;
  }
  const Answer* answer = Take(Kind::Message, {message.text, message.title});
  if (answer == nullptr) {
    std::string buttons;
    for (const std::string& b : message.buttons) buttons += (buttons.empty() ? "" : ", ") + PlainCaption(b);
    Fail("No answer was given for the message \"" + message.text + "\" (buttons: " + buttons + ")");
  }
  const int button = DialogScript::MessageAnswer(answer->answer, message.buttons, message.text);
  // 0 means closed and has no caption, so it is tested before button - 1 is used as an index.
  m_out << message.text << " -> " << (button == 0 ? std::string("closed") : PlainCaption(message.buttons[button - 1]))
        << "\n";
  return button;
}

void ScriptedService::ReportError(const ErrorInfo& error) { m_err << ErrorReportText(error) << std::flush; }

void ScriptedService::ShowProgress(std::string_view) {}

void ScriptedService::HideProgress() {}

std::vector<size_t> ScriptedService::ShowPickList(const PickList& list) {
  const Answer* answer = Take(Kind::Pick, {list.title, list.prompt});
  if (answer == nullptr) Fail("No answer was given for the pick list \"" + list.title + "\"");
  return DialogScript::PickAnswer(answer->answer, list);
}

std::optional<std::string> ScriptedService::InputBox(const TextInput& input) {
  const Answer* answer = Take(Kind::Input, {input.prompt, input.title});
  if (answer == nullptr) Fail("No answer was given for \"" + input.prompt + "\"");
  const std::string& written = answer->answer;
  std::optional<std::string> text = written;
  // Compared before any quotes are removed, so none cancels while "none" in quotes types that
  // word.
  if (written == "none") {
    text.reset();
  } else if (written.size() >= 2 && written.front() == '"' && written.back() == '"') {
    text = DialogScript::Words(written, answer->origin).at(0);
  }
  m_out << input.prompt << " -> " << (text ? *text : std::string("(cancelled)")) << "\n";
  return text;
}

void ScriptedService::ShowDialog(forms::Form& form) {
  const std::string caption = PlainCaption(form.Caption());
  const Answer* answer = Take(Kind::Dialog, {form.Name(), caption});
  if (answer == nullptr) Fail("No answer was given for the dialog " + form.Name() + " (\"" + caption + "\")");
  DialogScript::Play(form, DialogScript::Parse(answer->answer, answer->origin));
  // The form is not closed on the script's behalf: an answer that leaves it open is an error.
  if (form.Loaded()) {
    Fail("The answer for the dialog " + form.Name() + " (\"" + caption + "\") ended with the dialog still open: \"" +
         answer->answer + "\" (" + answer->origin + ")");
  }
}

bool ScriptedService::Administer(RangeAdministration& administration) {
  const std::string title = administration.Title();
  const Answer* answer = Take(Kind::Admin, {title});
  if (answer == nullptr) Fail("No answer was given for the range administration of " + title);
  return DialogScript::PlayAdministration(administration, DialogScript::Parse(answer->answer, answer->origin));
}

}  // namespace ui
