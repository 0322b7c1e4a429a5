#pragma once
// The ui service for tests: records everything shown, in order, and plays the answers given in
// advance. A message without an answer left fails with an error that names it.

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/Service.h"

namespace ui {

class RecordingService : public Service {
 public:
  struct Entry {
    enum class Kind { Message, Error, Progress, HideProgress, PickList } kind;
    std::string text;     // message text, error description or progress text
    Message message;      // Kind::Message
    ErrorInfo error;      // Kind::Error
    int answer = 0;       // Kind::Message
    PickList pickList;    // Kind::PickList
    std::vector<size_t> picked;  // Kind::PickList
  };

  // The next message is answered with this button number (0: closed without a button).
  void Answer(int button) { m_answers.push_back(button); }
  // The next pick list is answered with these rows (none: cancelled).
  void Pick(std::vector<size_t> rows) { m_picks.push_back(std::move(rows)); }

  int ShowMessage(const Message& message) override;
  void ReportError(const ErrorInfo& error) override;
  void ShowProgress(std::string_view text) override;
  void HideProgress() override;
  std::vector<size_t> ShowPickList(const PickList& list) override;

  const std::vector<Entry>& Entries() const { return m_entries; }
  std::vector<Message> Messages() const;
  std::vector<ErrorInfo> Errors() const;
  size_t AnswersLeft() const { return m_answers.size(); }
  void Clear() { m_entries.clear(); }

 private:
  std::deque<int> m_answers;
  std::deque<std::vector<size_t>> m_picks;
  std::vector<Entry> m_entries;
};

}  // namespace ui
