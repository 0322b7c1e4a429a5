/*
 * Sets up the service that handles messages, dialogs, pick lists, text inputs and the range
 * administration for a command-line run. InstallHostService chooses between a terminal backed by
 * given answers and the given answers alone, loads the answers and makes the service current. In
 * the terminal case questions go through Try, which turns to the scripted service first and to the
 * person second.
 */
#include "platform/ui/HostService.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/RangeAdministration.h"
#include "platform/ui/ScriptedService.h"
#include "platform/ui/TerminalService.h"

namespace ui {
namespace {

// The terminal, after the answers given in advance: each act takes a given answer while one
// matches and asks the person otherwise.
class AnsweredTerminal : public Service {
 public:
  // The scripted service is asked only while it has an unused answer; a missing answer is the
  // only failure that passes the act on to the person.
  template <class F, class G>
  auto Try(F scripted, G person, bool asks) -> decltype(person()) {
    if (asks && !m_scripted.Unused().empty()) {
      // The count of unused answers tells the failures apart: with 3 before and 3 after, the
      // person is asked; with 2 after, the error goes on to the caller.
      const size_t before = m_scripted.Unused().size();
      try {
        return scripted();
      } catch (const com::Error&) {
        if (m_scripted.Unused().size() != before) throw;  // an answer was used and failed
      }
    }
    return person();
  }

  AnsweredTerminal() : m_scripted(std::cout, std::cerr), m_terminal(stdin, stdout, stderr) {}
  ScriptedService& Scripted() { return m_scripted; }

  int ShowMessage(const Message& message) override {
    // A message with fewer than two buttons leaves nothing to choose, so it goes straight to the
    // terminal and uses up no answer.
    return Try([&] { return m_scripted.ShowMessage(message); }, [&] { return m_terminal.ShowMessage(message); },
               message.buttons.size() > 1);
  }
  void ReportError(const ErrorInfo& error) override { m_terminal.ReportError(error); }
  void ShowProgress(std::string_view text) override { m_terminal.ShowProgress(text); }
  void HideProgress() override { m_terminal.HideProgress(); }
  std::vector<size_t> ShowPickList(const PickList& list) override {
    return Try([&] { return m_scripted.ShowPickList(list); }, [&] { return m_terminal.ShowPickList(list); }, true);
  }
  std::optional<std::string> InputBox(const TextInput& input) override {
    return Try([&] { return m_scripted.InputBox(input); }, [&] { return m_terminal.InputBox(input); }, true);
  }
  void ShowDialog(forms::Form& form) override {
    Try(
        [&] {
          m_scripted.ShowDialog(form);
          return 0;
        },
        [&] {
          m_terminal.ShowDialog(form);
          return 0;
        },
        true);
  }
  bool Administer(RangeAdministration& administration) override {
    return Try([&] { return m_scripted.Administer(administration); },
               [&] { return m_terminal.Administer(administration); }, true);
  }

 private:
  ScriptedService m_scripted;
  TerminalService m_terminal;
};

}  // namespace

std::shared_ptr<Service> InstallHostService(const HostServiceOptions& options) {
  std::shared_ptr<Service> service;
  ScriptedService* scripted = nullptr;
  // The person is asked only when standard input is a terminal and input is allowed; with
  // redirected input the given answers are all there is.
  if (!options.noInput && ::isatty(STDIN_FILENO) != 0) {
    auto terminal = std::make_shared<AnsweredTerminal>();
    scripted = &terminal->Scripted();
    service = terminal;
  } else {
    auto only = std::make_shared<ScriptedService>(std::cout, std::cerr);
    scripted = only.get();
    service = only;
  }
  for (size_t i = 0; i < options.answers.size(); ++i) {
    scripted->AddAnswer(options.answers[i], "--answer " + std::to_string(i + 1));
  }
  for (const auto& file : options.scriptFiles) scripted->LoadScript(file);
  // Comes last, so that the service becomes current with its answers loaded, and an exception
  // while loading leaves the current service as it was.
  SetCurrent(service);
  return service;
}

}  // namespace ui
