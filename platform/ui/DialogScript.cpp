/*
 * Turns text answers into actions or choices and carries them out on dialogs and on the range
 * administration. Parse builds on Words to cut an answer into verbs and arguments; Play and
 * PlayAdministration then work through that list in order, while MessageAnswer and the two
 * PickAnswer functions read their short answers directly. Nothing is kept between calls. Failures
 * go through Fail, which throws, and actions carried out before the failing one are not undone.
 */
#include "platform/ui/DialogScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/RangeAdministration.h"
#include "platform/ui/Service.h"

namespace ui {
namespace {

// Accepts the text only when all of it is one decimal integer that fits 64 bits: "12" gives 12,
// while "", "12a", " 12" and "+12" give nothing. A minus sign is accepted, so callers test the
// lower bound themselves.
std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

[[noreturn]] void Fail(std::string description) {
  throw com::Error(com::vbErr::InvalidCall, "ui", std::move(description));
}

std::string Written(const ScriptAction& action) {
  std::string out = action.verb;
  for (const std::string& arg : action.args) out += " " + arg;
  return out;
}

void ExpectArgs(const forms::Form& form, const ScriptAction& action, size_t count) {
  if (action.args.size() != count) {
    Fail("The action \"" + Written(action) + "\" for the dialog " + form.Name() + " needs " + std::to_string(count) +
         (count == 1 ? " word" : " words") + " after \"" + action.verb + "\"");
  }
}

// The kind test must come before the cast, because static_cast checks nothing at run time; the
// caller has to pass the kind that belongs to T. Call ExpectArgs first, so that a missing name is
// reported as such.
template <class T>
T& Expect(const forms::Form& form, const ScriptAction& action, forms::ControlKind kind, std::string_view kindName) {
  forms::Control* control = DialogScript::Find(form, action.args.at(0));
  if (control == nullptr) {
    Fail("The dialog " + form.Name() + " has no control \"" + action.args[0] + "\" (action \"" + Written(action) +
         "\")");
  }
  if (control->Kind() != kind) {
    Fail("The control " + control->DisplayName() + " of the dialog " + form.Name() + " is a " +
         std::string(control->KindName()) + ", not a " + std::string(kindName) + " (action \"" + Written(action) +
         "\")");
  }
  if (!control->IsActive()) {
    Fail("The " + std::string(control->KindName()) + " " + control->DisplayName() + " of the dialog " + form.Name() +
         " is " + (control->IsShown() ? "disabled" : "hidden") + " (action \"" + Written(action) + "\")");
  }
  return static_cast<T&>(*control);
}

}  // namespace

// An "&" is dropped and the next character kept, except that a pair yields one "&": "&Save &&
// Close" becomes "Save & Close". A single "&" at the very end disappears.
std::string PlainCaption(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// A quote opens a quoted word only where a word begins; inside an unquoted word it is an ordinary
// character. An empty pair of quotes gives an empty word, which is how an empty text is passed as
// an argument.
std::vector<std::string> DialogScript::Words(std::string_view text, std::string_view origin) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == ';') {
      words.emplace_back(";");
      ++i;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Two quotes in a row stand for one and do not end the word: "a""b" is read as a"b. This
          // look-ahead has to come before the closing case, or the word would end at the first of
          // the pair.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        word += text[i++];
      }
      if (!closed) Fail(std::string(origin) + ": a quote is not closed in \"" + std::string(text) + "\"");
      words.push_back(std::move(word));
    } else {
      std::string word;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ';' && text[i] != '\r' &&
             text[i] != '\n') {
        word += text[i++];
      }
      words.push_back(std::move(word));
    }
  }
  return words;
}

// `open` tells whether the current action has its verb yet. The first word after a separator
// becomes the verb and the next ones its arguments; a separator with nothing open adds no action,
// so "check A;;click OK" gives two.
std::vector<ScriptAction> DialogScript::Parse(std::string_view answer, std::string_view origin) {
  std::vector<ScriptAction> actions;
  ScriptAction current;
  bool open = false;
  for (std::string& word : Words(answer, origin)) {
    if (word == ";") {
      if (open) actions.push_back(std::move(current));
      current = ScriptAction{};
      open = false;
    } else if (!open) {
      current.verb = base::LowerCase(word);
      open = true;
    } else {
      current.args.push_back(std::move(word));
    }
  }
  if (open) actions.push_back(std::move(current));
  return actions;
}

// A match by control name wins over any caption. The caption search passes over hidden controls,
// so two controls sharing a caption are ambiguous only while both are shown.
forms::Control* DialogScript::Find(const forms::Form& form, std::string_view name) {
  if (forms::Control* byName = form.FindControl(name)) return byName;
  const std::string wanted = base::LowerCase(base::Trim(name));
  forms::Control* found = nullptr;
  for (forms::Control* control : form.Controls()) {
    if (!control->IsShown() || base::LowerCase(base::Trim(PlainCaption(control->Caption()))) != wanted) continue;
    if (found != nullptr) {
      Fail("The caption \"" + std::string(name) + "\" names more than one control of the dialog " + form.Name() + " (" +
           found->DisplayName() + ", " + control->DisplayName() + "): use the control's name");
    }
    found = control;
  }
  return found;
}

void DialogScript::Play(forms::Form& form, const std::vector<ScriptAction>& actions) {
  for (const ScriptAction& action : actions) {
    // Tested before every action, since the one before may have closed the dialog. Running out of
    // actions while the form is still loaded is no error here.
    if (!form.Loaded()) {
      Fail("The answer for the dialog " + form.Name() + " goes on after the dialog closed: \"" + Written(action) +
           "\"");
    }
    const std::string& verb = action.verb;
    if (verb == "check" || verb == "uncheck") {
      ExpectArgs(form, action, 1);
      auto& box = Expect<forms::CheckBox>(form, action, forms::ControlKind::CheckBox, "check box");
      const int32_t wanted = verb == "check" ? forms::vbChecked : forms::vbUnchecked;
      // A box already in the wanted state is not pressed. Ticking a grayed box sets it to unticked
      // first, so that the press starts from the unticked state.
      if (box.Value() != wanted) {
        if (wanted == forms::vbChecked && box.Value() == forms::vbGrayed) box.Value(forms::vbUnchecked);
        box.Press();
      }
    } else if (verb == "choose") {
      ExpectArgs(form, action, 1);
      Expect<forms::OptionButton>(form, action, forms::ControlKind::OptionButton, "option button").Press();
    } else if (verb == "type") {
      ExpectArgs(form, action, 2);
      Expect<forms::ComboBox>(form, action, forms::ControlKind::ComboBox, "combo box").Text(action.args[1]);
    } else if (verb == "pick") {
      ExpectArgs(form, action, 2);
      auto& combo = Expect<forms::ComboBox>(form, action, forms::ControlKind::ComboBox, "combo box");
      const auto row = WholeNumber(action.args[1]);
      // The range is tested in 64 bits before the cast to 32, so a huge number is refused rather
      // than cut down. Script rows count from 1 and PickRow from 0: row 1 calls PickRow(0).
      if (!row || *row < 1 || *row > combo.ListCount()) {
        Fail("The combo box " + combo.DisplayName() + " of the dialog " + form.Name() + " has no list row \"" +
             action.args[1] + "\" (it has " + std::to_string(combo.ListCount()) + ")");
      }
      combo.PickRow(static_cast<int32_t>(*row - 1));
    } else if (verb == "click") {
      ExpectArgs(form, action, 1);
      forms::Control* control = Find(form, action.args[0]);
      if (control == nullptr) {
        Fail("The dialog " + form.Name() + " has no control \"" + action.args[0] + "\" (action \"" + Written(action) +
             "\")");
      }
      control->Press();
    } else {
      Fail("The action \"" + Written(action) + "\" for the dialog " + form.Name() +
           " is not one of check, uncheck, choose, type, pick, click");
    }
  }
}

// The order is close, button number, caption. The word close therefore gives 0 even when a button
// carries that caption; such a button is named by its number. A number out of range goes on to the
// captions, where "5" may still match a button labelled 5.
int DialogScript::MessageAnswer(std::string_view answer, const std::vector<std::string>& buttons,
                                std::string_view prompt) {
  const std::string text(base::Trim(answer));
  if (base::EqualsNoCase(text, "close")) return 0;
  if (const auto number = WholeNumber(text)) {
    if (*number >= 1 && *number <= static_cast<int64_t>(buttons.size())) return static_cast<int>(*number);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (base::EqualsNoCase(base::Trim(PlainCaption(buttons[i])), text)) return static_cast<int>(i + 1);
  }
  std::string captions;
  for (const std::string& button : buttons) captions += (captions.empty() ? "" : ", ") + PlainCaption(button);
  Fail("The answer \"" + text + "\" names no button of the message \"" + std::string(prompt) +
       "\" (buttons: " + captions + ", or close)");
}

// Returns sorted rows without duplicates; an empty result comes from "none" only. For example "3,1
// 3" becomes the words 3, 1, 3, then rows 2, 0, 2, and in the end 0, 2.
std::vector<size_t> DialogScript::PickAnswer(std::string_view answer, size_t count, bool multiple,
                                             std::string_view list) {
  const std::string text = base::LowerCase(base::Trim(answer));
  if (text == "none") return {};
  std::vector<size_t> rows;
  if (text == "all") {
    for (size_t i = 0; i < count; ++i) rows.push_back(i);
  } else {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    for (const std::string& word : Words(spaced, list)) {
      const auto number = WholeNumber(word);
      if (!number || *number < 1 || *number > static_cast<int64_t>(count)) {
        Fail("The pick list \"" + std::string(list) + "\" has no row \"" + word + "\" (it has " +
             std::to_string(count) + " rows; answer row numbers from 1, all or none)");
      }
      rows.push_back(static_cast<size_t>(*number - 1));
    }
  }
  // unique drops equal neighbours only, hence the sort first. Both come before the single-row
  // test, so "2,2" counts as one row.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Reached with an answer of blanks or commas, and also with "all" on a list without rows.
  if (rows.empty())
    Fail("The answer for the pick list \"" + std::string(list) + "\" names no row (use none to cancel)");
  if (!multiple && rows.size() > 1) {
    Fail("Only one row may be picked from the list \"" + std::string(list) + "\", the answer names " +
         std::to_string(rows.size()));
  }
  return rows;
}

// Translates codes into row numbers and leaves sorting, duplicates and the single-row rule to the
// other overload. The bare words none and all are taken first; in quotes they do not match here
// and are looked up as codes.
std::vector<size_t> DialogScript::PickAnswer(std::string_view answer, const PickList& list) {
  const std::string text = base::LowerCase(base::Trim(answer));
  if (text == "none" || text == "all") return PickAnswer(text, list.rows.size(), list.multiple, list.title);
  // Commas separate words only outside quotes, so a quoted code may hold one.
  std::string spaced;
  bool quoted = false;
  for (const char c : answer) {
    if (c == '"') quoted = !quoted;
    spaced += c == ',' && !quoted ? ' ' : c;
  }
  std::string numbers;
  for (const std::string& word : Words(spaced, list.title)) {
    // The row count serves as the not-found mark. The first match ends the loop, so of two rows
    // with the same code the upper one is taken. With the codes 20, 1 and 7, the word 1 finds
    // index 1 and is passed on as row 2.
    size_t row = list.rows.size();
    for (size_t r = 0; r < list.rows.size() && row == list.rows.size(); ++r) {
      if (!list.rows[r].empty() && base::EqualsNoCase(base::Trim(list.rows[r][0]), base::Trim(word))) row = r;
    }
    if (row < list.rows.size()) {
      numbers += std::to_string(row + 1) + " ";
      continue;
    }
    const auto number = WholeNumber(word);
    if (!number || *number < 1 || *number > static_cast<int64_t>(list.rows.size())) {
      Fail("The pick list \"" + list.title + "\" has no row or code \"" + word + "\" (it has " +
           std::to_string(list.rows.size()) + " rows; answer codes, row numbers from 1, all or none)");
    }
    numbers += word + " ";
  }
  return PickAnswer(numbers, list.rows.size(), list.multiple, list.title);
}

// `refused` keeps the message of the latest finish. A refused finish does not end the run: later
// actions may change the ranges and finish again. An accepted finish or a cancel returns at once,
// and whatever follows it is not carried out.
bool DialogScript::PlayAdministration(RangeAdministration& administration, const std::vector<ScriptAction>& actions) {
  std::string refused;
  for (const ScriptAction& action : actions) {
    const std::string& verb = action.verb;
    auto needs = [&](size_t count) {
      if (action.args.size() != count) {
        Fail("The action \"" + Written(action) + "\" for the range administration of " + administration.Title() +
             " needs " + std::to_string(count) + " words after \"" + verb + "\"");
      }
    };
    if (verb == "place") {
      needs(2);
      administration.Place(action.args[0], action.args[1]);
    } else if (verb == "remove") {
      needs(1);
      administration.Remove(action.args[0]);
    } else if (verb == "layout") {
      needs(3);
      int32_t numbers[3] = {};
      for (size_t i = 0; i < 3; ++i) {
        const auto number = WholeNumber(action.args[i]);
        // The range administration says its own limits; here only what fits a count.
        if (!number || *number < 0 || *number > std::numeric_limits<int32_t>::max()) {
          Fail("The action \"" + Written(action) + "\" for the range administration of " + administration.Title() +
               " needs three counts (sales lists, purchase lists, rows); \"" + action.args[i] + "\" is not one");
        }
        numbers[i] = static_cast<int32_t>(*number);
      }
      administration.Layout(numbers[0], numbers[1], numbers[2]);
    } else if (verb == "finish") {
      needs(0);
      refused = administration.Finish();
      if (refused.empty()) return true;
    } else if (verb == "cancel") {
      needs(0);
      return false;
    } else {
      Fail("The action \"" + Written(action) + "\" for the range administration of " + administration.Title() +
           " is not one of place, remove, layout, finish, cancel");
    }
  }
  // A list that ends in another verb gets a finish here; one that ends in finish has its result
  // already and is not asked twice. The empty test must stay in front, because back() needs at
  // least one action.
  if (actions.empty() || actions.back().verb != "finish") refused = administration.Finish();
  if (refused.empty()) return true;
  administration.FailRefused(refused);
  return false;  // FailRefused always throws
}

}  // namespace ui
