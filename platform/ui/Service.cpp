/*
 * Holds the one current service of the process and turns message-box style numbers and error
 * details into what a service shows. Slot owns the service; SetCurrent replaces it and passes the
 * same object to the forms layer, so that dialogs and messages reach one service. Before that
 * NoInteraction is current, which refuses questions but still writes error reports. MsgBox goes
 * through whichever service is current.
 */
#include "platform/ui/Service.h"

#include <cstdio>

#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/RangeAdministration.h"

namespace ui {
namespace {

// The service before any is installed: questions have no answer.
class NoInteraction : public Service {
 public:
  int ShowMessage(const Message& message) override {
    throw com::Error(com::vbErr::InvalidCall, "ui", "No one can answer the message \"" + message.text + "\" here");
  }
  void ReportError(const ErrorInfo& error) override { std::fputs(ErrorReportText(error).c_str(), stderr); }
  void ShowProgress(std::string_view) override {}
  void HideProgress() override {}
  std::vector<size_t> ShowPickList(const PickList& list) override {
    throw com::Error(com::vbErr::InvalidCall, "ui", "No one can pick from the list \"" + list.title + "\" here");
  }
};

std::shared_ptr<Service>& Slot() {
  // Made on first use. The forms layer is given none itself and not Slot(), since calling Slot()
  // while its static is being set up is undefined.
  static std::shared_ptr<Service> service = [] {
    auto none = std::make_shared<NoInteraction>();
    forms::SetDialogHost(none);
    return none;
  }();
  return service;
}

// The two lists run in step: results[i] is the number for the button captions[i].
struct Style {
  std::vector<std::string> captions;
  std::vector<int> results;
};

Style StyleOf(int style) {
  // The low three bits choose the buttons and bits 4 to 6 the icon: 36 gives 36 & 7 = 4, Yes and
  // No, and 36 & 0x70 = 32, the question icon.
  switch (style & 7) {
    case vbOKCancel: return {{"OK", "Cancel"}, {vbOK, vbCancel}};
    case vbAbortRetryIgnore: return {{"Abort", "Retry", "Ignore"}, {vbAbort, vbRetry, vbIgnore}};
    case vbYesNoCancel: return {{"Yes", "No", "Cancel"}, {vbYes, vbNo, vbCancel}};
    case vbYesNo: return {{"Yes", "No"}, {vbYes, vbNo}};
    case vbRetryCancel: return {{"Retry", "Cancel"}, {vbRetry, vbCancel}};
    default: return {{"OK"}, {vbOK}};
  }
}

Icon IconOf(int style) {
  switch (style & 0x70) {
    case vbCritical: return Icon::Critical;
    case vbQuestion: return Icon::Question;
    case vbExclamation: return Icon::Exclamation;
    case vbInformation: return Icon::Information;
    default: return Icon::None;
  }
}

}  // namespace

// The reference holds only while this service stays alive; a caller that may see it replaced
// should keep the pointer from CurrentShared.
Service& Current() { return *Slot(); }
std::shared_ptr<Service> CurrentShared() { return Slot(); }

void SetCurrent(std::shared_ptr<Service> service) {
  Slot() = service ? std::move(service) : std::make_shared<NoInteraction>();
  forms::SetDialogHost(Slot());
}

std::optional<std::string> Service::InputBox(const TextInput& input) {
  throw com::Error(com::vbErr::InvalidCall, "ui", "No one can answer \"" + input.prompt + "\" here");
}

void Service::ShowDialog(forms::Form& form) {
  throw com::Error(com::vbErr::InvalidCall, "ui",
                   "No one can answer the dialog " + form.Name() + " (\"" + form.Caption() + "\") here");
}

bool Service::Administer(RangeAdministration& administration) {
  throw com::Error(com::vbErr::InvalidCall, "ui",
                   "No one can answer the range administration of " + administration.Title() + " here");
}

std::string ErrorReportText(const ErrorInfo& error) {
  std::string text = "Error " + ErrorNumberText(error.number) + ": " + error.description + "\n";
  std::vector<std::string> trail;
  size_t start = 0;
  // The <= lets the last piece through even without a line break at its end; start then becomes
  // size + 1 and ends the loop.
  while (start <= error.source.size()) {
    size_t end = error.source.find('\n', start);
    if (end == std::string::npos) end = error.source.size();
    std::string line = error.source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) trail.push_back(std::move(line));
    start = end + 1;
  }
  if (!trail.empty()) {
    text += "Trail:\n";
    for (const std::string& line : trail) text += "  " + line + "\n";
  }
  if (!error.context.empty()) text += "Reported by: " + error.context + "\n";
  return text;
}

int MsgBox(std::string_view prompt, int style, std::string_view title) {
  const Style s = StyleOf(style);
  Message message{std::string(title), std::string(prompt), IconOf(style), s.captions};
  const int answer = Current().ShowMessage(message);
  // Buttons count from 1: with Yes, No and Cancel, answer 2 gives results[1], vbNo.
  if (answer >= 1 && answer <= static_cast<int>(s.results.size())) return s.results[static_cast<size_t>(answer - 1)];
  for (int result : s.results) {
    if (result == vbCancel) return vbCancel;
  }
  // A closed Yes/No or Abort/Retry/Ignore message gives vbCancel although it has no such button,
  // so callers must expect that number.
  return s.results.size() == 1 ? s.results.front() : vbCancel;
}

std::string ErrorNumberText(int32_t number) {
  // Negative numbers are shown as their 32-bit pattern: -2147221504 gives 80040000.
  if (number >= 0 && number < 65536) return std::to_string(number);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<uint32_t>(number));
  return buffer;
}

}  // namespace ui
