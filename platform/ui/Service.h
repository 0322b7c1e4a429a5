#pragma once
// The one service behind every act that faces a person: modal dialogs, message boxes, error
// reports, progress, pick lists and the range administration. The host installs the
// implementation that fits (TerminalService, ScriptedService); tests install a RecordingService.
// The service is also the forms layer's dialog host: SetCurrent installs it there, so that a
// form shown modally comes here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/DialogHost.h"

namespace forms {
class Form;
}

namespace ui {

class RangeAdministration;

enum class Icon { None, Critical, Question, Exclamation, Information };

struct Message {
  std::string title;
  std::string text;
  Icon icon = Icon::None;
  std::vector<std::string> buttons{"OK"};  // one to three captions
};

// A list to pick from: column captions, rows of cell texts, one row or several. The answer is
// the picked rows' indices in list order; none when the person cancelled.
struct PickList {
  std::string title;
  std::string prompt;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  bool multiple = false;
  size_t start = 0;  // the row the person starts from (the one nearest the text given)
};

// A text to type: a prompt and the text offered to start from (taken when the person just
// confirms).
struct TextInput {
  std::string title;
  std::string prompt;
  std::string text;
};

// What an error report shows: the number (shown in hexadecimal), the description, the trail of
// places it passed (one per line, innermost first) and the context of the reporting procedure.
struct ErrorInfo {
  int32_t number = 0;
  std::string description;
  std::string source;
  std::string context;
};

class Service : public forms::DialogHost {
 public:
  ~Service() override = default;

  // Shows a message and returns the number of the button pressed, from 1; 0 when the person
  // closed the message without pressing one.
  virtual int ShowMessage(const Message& message) = 0;
  // Reports an error; returns once the person has seen it.
  virtual void ReportError(const ErrorInfo& error) = 0;
  // Shows or replaces the progress text; the work goes on at once.
  virtual void ShowProgress(std::string_view text) = 0;
  virtual void HideProgress() = 0;
  // Shows a pick list and returns the rows picked (none: cancelled).
  virtual std::vector<size_t> ShowPickList(const PickList& list) = 0;
  // Lets the person type a text; nothing when they cancelled. The default fails with an error
  // naming the prompt, as a service that cannot ask must.
  virtual std::optional<std::string> InputBox(const TextInput& input);
  // Lets the person work with a loaded dialog; returns once it has unloaded. The default fails
  // with an error naming the dialog, as a service that cannot show one must.
  void ShowDialog(forms::Form& form) override;
  // Runs the range administration; true when the person finished with valid ranges, false when
  // they cancelled. The default fails with an error naming it.
  virtual bool Administer(RangeAdministration& administration);
};

// The service of this process. Until one is installed, every question fails with an error that
// names it: nothing waits for an answer that cannot come.
Service& Current();
void SetCurrent(std::shared_ptr<Service> service);
std::shared_ptr<Service> CurrentShared();

// The platform's MsgBox: the buttons and icon given by the usual style numbers, the answer as
// the usual result numbers (vbOK 1, vbCancel 2, vbAbort 3, vbRetry 4, vbIgnore 5, vbYes 6, vbNo 7).
// A message closed without a button answers Cancel where there is one, else the only button.
inline constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
                     vbRetryCancel = 5;
inline constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
inline constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
int MsgBox(std::string_view prompt, int style = vbOKOnly, std::string_view title = "");

// The text of an error report, as every service shows it:
//   Error 80041B59: <description>
//   Trail:
//     <source line 1, innermost first>
//     ...
//   Reported by: <context>
// The trail is the source split at its line breaks (blank lines left out); no trail and no
// context give no such lines.
std::string ErrorReportText(const ErrorInfo& error);

// Text of an error number as reports show it: "80040000" for application errors, the decimal
// number for small run-time errors ("13").
std::string ErrorNumberText(int32_t number);

}  // namespace ui
