#include "platform/ui/RecordingService.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/RangeAdministration.h"

namespace ui {

int RecordingService::ShowMessage(const Message& message) {
  Entry entry{Entry::Kind::Message, message.text, message, {}, 0, {}, {}, {}};
  if (m_answers.empty()) {
    m_entries.push_back(entry);
    throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for the message \"" + message.text + "\"");
  }
  entry.answer = m_answers.front();
  m_answers.pop_front();
  m_entries.push_back(entry);
  return entry.answer;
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
  Entry entry{Entry::Kind::PickList, list.title, {}, {}, 0, list, {}, {}};
  if (m_picks.empty()) {
    m_entries.push_back(entry);
    throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for the pick list \"" + list.title + "\"");
  }
  entry.picked = m_picks.front();
  m_picks.pop_front();
  m_entries.push_back(entry);
  return entry.picked;
}

void RecordingService::ShowDialog(forms::Form& form) {
  Entry entry{Entry::Kind::Dialog, form.Name(), {}, {}, 0, {}, {}, DialogView(form).Text()};
  m_entries.push_back(entry);
  if (m_dialogs.empty()) {
    throw com::Error(com::vbErr::InvalidCall, "ui",
                     "No answer was given for the dialog " + form.Name() + " (\"" + form.Caption() + "\")");
  }
  DialogAnswer answer = std::move(m_dialogs.front());
  m_dialogs.pop_front();
  if (const std::string* actions = std::get_if<std::string>(&answer)) {
    DialogScript::Play(form, DialogScript::Parse(*actions, "the recorded answer"));
  } else {
    std::get<std::function<void(forms::Form&)>>(answer)(form);
  }
  if (!form.Loaded()) return;
  // As a person closing the window: the Cancel button where there is one.
  if (forms::CommandButton* cancel = form.CancelButton()) cancel->Press();
  if (form.Loaded()) form.Unload();
  if (form.Loaded()) {
    throw com::Error(com::vbErr::InvalidCall, "ui", "The dialog " + form.Name() + " refused to close after its answer");
  }
}

bool RecordingService::Administer(RangeAdministration& administration) {
  const std::string title = administration.Title();
  m_entries.push_back(Entry{Entry::Kind::Administration, title, {}, {}, 0, {}, {}, {}});
  if (m_admins.empty()) {
    throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for the range administration of " + title);
  }
  const std::string actions = std::move(m_admins.front());
  m_admins.pop_front();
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
