#pragma once
// The answers given in advance, in the one small language that the scripted service reads from
// its command-line flags and script files and the recording service takes in tests.
//
// A dialog's answer is a list of actions separated by ";", carried out in order:
//   check NAME | uncheck NAME       tick or untick a check box (a click when it changes)
//   choose NAME                     choose an option button
//   type NAME TEXT                  put TEXT into a combo box
//   pick NAME ROW                   pick row ROW (from 1) of a combo's list
//   click NAME                      press a button
// Empty actions (";;") are left out.
// NAME is a control's name, with the index of a control array member in parentheses
// ("chkSOPPriceList(2)"), or the caption of a control (ignoring "&" and case). Words holding
// blanks or ";" are written in double quotes; "" inside them is one quote.
//
// A message's answer is the button's caption or number (1 to 3), or "close" (closed without a
// button). A pick list's answer is the row numbers from 1 or the rows' codes (the text of their
// first column), separated by "," or blanks, "all", or "none" (cancelled). The range administration's answer is a list
// of actions:
//   place NAME ADDRESS; remove NAME; layout SALES PURCHASE ROWS; finish; cancel
// and ends with finish when it ends with neither.

#include <string>
#include <string_view>
#include <vector>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace ui {

class RangeAdministration;
struct PickList;

struct ScriptAction {
  std::string verb;               // lower case
  std::vector<std::string> args;  // as written, quotes removed
};

class DialogScript {
 public:
  // Splits an answer into actions; fails with "Invalid procedure call or argument" (5) naming
  // `origin` for an unterminated quote.
  static std::vector<ScriptAction> Parse(std::string_view answer, std::string_view origin);
  // The words of a text, quotes removed, ";" as a word of its own.
  static std::vector<std::string> Words(std::string_view text, std::string_view origin);

  // Carries out a dialog's actions on a loaded form and stops early when it unloads. An
  // unknown verb or control, a control of the wrong kind, a hidden or disabled control and an
  // action left over after the dialog closed fail naming the dialog and the action.
  static void Play(forms::Form& form, const std::vector<ScriptAction>& actions);
  // The control a script names, or nullptr; a caption that several shown controls carry fails
  // naming the dialog and the caption.
  static forms::Control* Find(const forms::Form& form, std::string_view name);

  // The button number (1 to count) an answer names among the captions, 0 for "close";
  // fails naming the prompt for anything else.
  static int MessageAnswer(std::string_view answer, const std::vector<std::string>& buttons, std::string_view prompt);
  // The rows (from 0) an answer names in a list of `count` rows; fails naming the list for
  // a row outside it, or more than one row when only one may be picked.
  static std::vector<size_t> PickAnswer(std::string_view answer, size_t count, bool multiple, std::string_view list);
  // The same for a list whose rows an answer may also name by the text of their first column
  // (a code, case ignored; quoted when it holds blanks or commas). A word that is a row's code
  // names that row even when it is also a number.
  static std::vector<size_t> PickAnswer(std::string_view answer, const PickList& list);
  // Carries out the administration's actions; returns true when it ended with valid ranges
  // (finish), false for cancel. A finish that the administration refuses fails with its message.
  static bool PlayAdministration(RangeAdministration& administration, const std::vector<ScriptAction>& actions);
};

// A caption as a person reads it: without the "&" that marks an access key ("&&" is one "&").
std::string PlainCaption(std::string_view caption);

}  // namespace ui
