#pragma once
// The ui service for tests: records everything shown, in order, and plays the answers given in
// advance. A message, pick list, dialog or administration without an answer left fails with an
// error that names it.

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Service.h"

namespace ui {

class RecordingService : public Service {
 public:
  struct Entry {
    enum class Kind { Message, Error, Progress, HideProgress, PickList, Dialog, Administration, Input } kind;
    std::string text;            // message text, error description, progress text, dialog name
    Message message;             // Kind::Message
    ErrorInfo error;             // Kind::Error
    int answer = 0;              // Kind::Message
    PickList pickList;           // Kind::PickList
    std::vector<size_t> picked;  // Kind::PickList
    std::string drawing{};       // Kind::Dialog: the dialog as it was first shown (DialogView)
    TextInput input{};           // Kind::Input
  };
  // How a test answers a dialog: actions in the script language (DialogScript), or code that
  // acts on the form as a person would.
  using DialogAnswer = std::variant<std::string, std::function<void(forms::Form&)>>;

  // The next message is answered with this button number (0: closed without a button).
  void Answer(int button) { m_answers.push_back(button); }
  // The next pick list is answered with these rows (none: cancelled).
  void Pick(std::vector<size_t> rows) { m_picks.push_back(std::move(rows)); }
  // The next text input is answered with this text (nothing: cancelled).
  void Type(std::optional<std::string> text) { m_texts.push_back(std::move(text)); }
  // The next dialog is answered so; when the answer ends with the dialog still open, the
  // dialog is closed as a person closes it (its Cancel button, else unloaded).
  void AnswerDialog(DialogAnswer answer) { m_dialogs.push_back(std::move(answer)); }
  // The next range administration is answered with these actions (DialogScript).
  void AnswerAdministration(std::string actions) { m_admins.push_back(std::move(actions)); }

  int ShowMessage(const Message& message) override;
  void ReportError(const ErrorInfo& error) override;
  void ShowProgress(std::string_view text) override;
  void HideProgress() override;
  std::vector<size_t> ShowPickList(const PickList& list) override;
  std::optional<std::string> InputBox(const TextInput& input) override;
  void ShowDialog(forms::Form& form) override;
  bool Administer(RangeAdministration& administration) override;

  const std::vector<Entry>& Entries() const { return m_entries; }
  std::vector<Message> Messages() const;
  std::vector<ErrorInfo> Errors() const;
  // The drawings of the dialogs shown, in order.
  std::vector<std::string> Dialogs() const;
  size_t AnswersLeft() const { return m_answers.size(); }
  size_t DialogAnswersLeft() const { return m_dialogs.size(); }
  void Clear() { m_entries.clear(); }

 private:
  std::deque<int> m_answers;
  std::deque<std::vector<size_t>> m_picks;
  std::deque<std::optional<std::string>> m_texts;
  std::deque<DialogAnswer> m_dialogs;
  std::deque<std::string> m_admins;
  std::vector<Entry> m_entries;
};

}  // namespace ui
