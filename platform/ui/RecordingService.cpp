#include "platform/ui/RecordingService.h"

#include "platform/com/Error.h"

namespace ui {

int RecordingService::ShowMessage(const Message& message) {
  Entry entry{Entry::Kind::Message, message.text, message, {}, 0, {}, {}};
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
  m_entries.push_back(Entry{Entry::Kind::Error, error.description, {}, error, 0, {}, {}});
}

void RecordingService::ShowProgress(std::string_view text) {
  m_entries.push_back(Entry{Entry::Kind::Progress, std::string(text), {}, {}, 0, {}, {}});
}

void RecordingService::HideProgress() { m_entries.push_back(Entry{Entry::Kind::HideProgress, "", {}, {}, 0, {}, {}}); }

std::vector<size_t> RecordingService::ShowPickList(const PickList& list) {
  Entry entry{Entry::Kind::PickList, list.title, {}, {}, 0, list, {}};
  if (m_picks.empty()) {
    m_entries.push_back(entry);
    throw com::Error(com::vbErr::InvalidCall, "ui", "No answer was given for the pick list \"" + list.title + "\"");
  }
  entry.picked = m_picks.front();
  m_picks.pop_front();
  m_entries.push_back(entry);
  return entry.picked;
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
