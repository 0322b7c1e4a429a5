/*
 * Keeps a log of what is shown and answers each question from a queue for its own kind, so a
 * queued pick never uses up the answer meant for a message. A question is logged before its answer
 * is taken, so one that fails for want of an answer is still in the log. Messages, Errors and
 * Dialogs filter that log by kind and keep its order.
 */
#include "platform/ui/RecordingService.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/RangeAdministration.h"

namespace ui {
namespace {

// The next answer given in advance for a question; fails naming the question when none is left.
template <class Answer>
Answer TakeAnswer(std::deque<Answer>& answers, const std::string& question) {
  if (answers.empty()) throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for " + question);
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

int RecordingService::ShowMessage(const Message& message) {
  m_entries.push_back(Entry{Entry::Kind::Message, message.text, message, {}, 0, {}, {}, {}});
  // The entry is already in the log and the answer is filled in afterwards; TakeAnswer adds no
  // entries, so back() is still this message's own.
  m_entries.back().answer = TakeAnswer(m_answers, "the message \"" + message.text + "\"");
  return m_entries.back().answer;
}

void RecordingService::ReportError(const ErrorInfo& error) {
  m_entries.push_back(Entry{Entry::Kind::Error, error.description, {}, error, 0, {}, {}, {}});
}

void RecordingService::ShowProgress(std::string_view text) {
  m_entries.push_back(Entry{Entry::Kind::Progress, std::string(text), {}, {}, 0, {}, {}, {}});
}

void RecordingService::HideProgress() {
  m_entries.push_back(Entry{Entry::Kind::HideProgress, "", {}, {}, 0, {}, {}, {}});
}

std::vector<size_t> RecordingService::ShowPickList(const PickList& list) {
  m_entries.push_back(Entry{Entry::Kind::PickList, list.title, {}, {}, 0, list, {}, {}});
  m_entries.back().picked = TakeAnswer(m_picks, "the pick list \"" + list.title + "\"");
  return m_entries.back().picked;
}

std::optional<std::string> RecordingService::InputBox(const TextInput& input) {
  Entry entry{Entry::Kind::Input, input.prompt, {}, {}, 0, {}, {}, {}, input};
  m_entries.push_back(entry);
  // The queue holds optionals: a queued empty optional is a cancelled input and is returned as
  // such, while an empty queue is an error.
  if (m_texts.empty()) {
    throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for \"" + input.prompt + "\"");
  }
  auto text = m_texts.front();
  m_texts.pop_front();
  return text;
}

void RecordingService::ShowDialog(forms::Form& form) {
  // The drawing is made before the answer acts, since playing it can change or unload the form.
  m_entries.push_back(Entry{Entry::Kind::Dialog, form.Name(), {}, {}, 0, {}, {}, DialogView(form).Text()});
  // Taken off the queue before it is played, so a dialog opened by this one's handlers gets the
  // next answer and not the same one again.
  const DialogAnswer answer = TakeAnswer(m_dialogs, "the dialog " + form.Name() + " (\"" + form.Caption() + "\")");
  if (const std::string* actions = std::get_if<std::string>(&answer)) {
    DialogScript::Play(form, DialogScript::Parse(*actions, "the recorded answer"));
  } else {
    std::get<std::function<void(forms::Form&)>>(answer)(form);
  }
  if (!form.Loaded()) return;
  // As a person closing the window: the Cancel button where there is one.
  if (forms::CommandButton* cancel = form.CancelButton()) cancel->Press();
  // Pressing Cancel may already have unloaded the form, and a form may stay loaded even after
  // Unload, so Loaded is asked again before each step.
  if (form.Loaded()) form.Unload();
  if (form.Loaded()) {
    throw com::Error(com::vbErr::InvalidCall, "ui", "The dialog " + form.Name() + " refused to close after its answer");
  }
}

bool RecordingService::Administer(RangeAdministration& administration) {
  const std::string title = administration.Title();
  m_entries.push_back(Entry{Entry::Kind::Administration, title, {}, {}, 0, {}, {}, {}});
  const std::string actions = TakeAnswer(m_admins, "the range administration of " + title);
  return DialogScript::PlayAdministration(administration, DialogScript::Parse(actions, "the recorded answer"));
}

std::vector<std::string> RecordingService::Dialogs() const {
  std::vector<std::string> out;
  for (const Entry& e : m_entries) {
    if (e.kind == Entry::Kind::Dialog) out.push_back(e.drawing);
  }
  return out;
}

std::vector<Message> RecordingService::Messages() const {
  std::vector<Message> out;
  for (const Entry& e : m_entries) {
    if (e.kind == Entry::Kind::Message) out.push_back(e.message);
  }
  return out;
}

std::vector<ErrorInfo> RecordingService::Errors() const {
  std::vector<ErrorInfo> out;
  for (const Entry& e : m_entries) {
    if (e.kind == Entry::Kind::Error) out.push_back(e.error);
  }
  return out;
}

}  // namespace ui
