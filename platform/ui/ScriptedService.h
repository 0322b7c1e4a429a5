#pragma once
// The ui service for scripts: every answer is given in advance, from command-line flags or a
// script file, and nothing ever waits for a person. A dialog or prompt with no answer left fails
// with an error that names it.
//
// One answer per flag or script line:
//   KIND TARGET = ANSWER
// KIND is dialog, message, pick, input or admin. TARGET says which showing the answer is for: a
// dialog's name or caption, a message's text or title, a pick list's title, a text input's
// prompt or title, the range administration's title; it may hold the wildcards "*" and "?", and is written in double
// quotes when it holds blanks ("*" alone matches every showing of that kind). ANSWER is written
// as DialogScript describes. Each showing takes the first answer not yet used whose kind and
// target match, so several answers for one target are used in the order given. In a script
// file, blank lines and lines starting with "#" are left out. For example:
//   message "Confirm cleardown of data on sheet?" = OK
//   dialog frmUploadConfirmation = uncheck chkPOPPriceList(0); click OK
//   message "Product/Service Code: * not found" = "Accept All"
//   input "Date*" = 2027-04-17
// A text input's answer is the text (in double quotes to keep blanks at its ends); the single
// word none cancels it.
//
// A message with a single button informs and asks nothing: it is written to the output and
// acknowledged without an answer. Error reports go to the error stream; progress is not shown.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DialogScript.h"
#include "platform/ui/Service.h"

namespace ui {

class ScriptedService : public Service {
 public:
  ScriptedService(std::ostream& out, std::ostream& err);

  // Adds one answer written as above; fails with "Invalid procedure call or argument" (5)
  // naming `origin` (the flag, or the file and line) when it cannot be read.
  void AddAnswer(std::string_view line, std::string_view origin = "--answer");
  // Adds every answer of a script file; fails naming the file (and the line) when it cannot be
  // read.
  void LoadScript(const std::filesystem::path& file);
  // The answers not used so far, as written, for a warning at the end of a run.
  std::vector<std::string> Unused() const;

  int ShowMessage(const Message& message) override;
  void ReportError(const ErrorInfo& error) override;
  void ShowProgress(std::string_view text) override;
  void HideProgress() override;
  std::vector<size_t> ShowPickList(const PickList& list) override;
  std::optional<std::string> InputBox(const TextInput& input) override;
  void ShowDialog(forms::Form& form) override;
  bool Administer(RangeAdministration& administration) override;

 private:
  enum class Kind { Dialog, Message, Pick, Admin, Input };
  struct Answer {
    Kind kind;
    std::string target;
    std::string answer;
    std::string origin;
    std::string written;
    bool used = false;
  };

  // The first unused answer of that kind matching one of the names, marked used; nullptr when
  // none is left.
  const Answer* Take(Kind kind, std::initializer_list<std::string_view> names);

  std::ostream& m_out;
  std::ostream& m_err;
  std::vector<Answer> m_aAnswers;
};

// Whether a text matches a pattern with "*" (any run) and "?" (any one character), ignoring case.
bool MatchesPattern(std::string_view pattern, std::string_view text);

}  // namespace ui
