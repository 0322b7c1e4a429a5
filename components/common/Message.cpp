/*
 * Shows two kinds of message through the ui service: a progress text that asks nothing, and a box
 * whose answer is kept. Show chooses between them by bWait, and Update is its progress form.
 * Callers of g_oMessage share one instance, so a button count or caption set by one stays for the
 * next.
 */
#include "components/common/Message.h"

#include "platform/com/Error.h"
#include "platform/ui/Service.h"

namespace common {

void Message::Show(std::string_view text, bool bWait) {
  if (!bWait) {
    if (!m_bShowProgressMessage) return;
    ui::Current().ShowProgress(text);
    m_bProgressShown = true;
    return;
  }
  ui::Message message;
  message.title = m_sTitle;
  message.text = std::string(text);
  message.icon = m_iButtonCount > 1 ? ui::Icon::Question : ui::Icon::Information;
  // Emptied first, so that the loop's captions are the only buttons whatever the struct starts
  // with.
  message.buttons.clear();
  for (int16_t button = 1; button <= m_iButtonCount; ++button) message.buttons.push_back(ButtonCaption(button));
  const int answer = ui::Current().ShowMessage(message);
  // An answer outside 0 to the button count is stored as 0: with two buttons, 2 is kept and 3
  // becomes 0.
  m_iAnswer = static_cast<int16_t>(answer >= 0 && answer <= m_iButtonCount ? answer : 0);
}

void Message::Update(std::string_view text) { Show(text, false); }

void Message::Hide() {
  // Without a progress text shown by this object, the ui service is not called.
  if (!m_bProgressShown) return;
  ui::Current().HideProgress();
  m_bProgressShown = false;
}

void Message::ShowProgressMessage(bool value) {
  // Switching progress off also takes away a progress text already shown.
  if (!value) Hide();
  m_bShowProgressMessage = value;
}

void Message::ButtonCount(int16_t count) {
  if (count < 1 || count > 3) {
    throw com::Error(com::vbErr::InvalidCall, "Message",
                     "Invalid procedure call or argument: a message has 1 to 3 buttons, not " + std::to_string(count));
  }
  m_iButtonCount = count;
}

std::string Message::ButtonCaption(int16_t button) const {
  if (button < 1 || button > 3) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "Message",
                     "Subscript out of range: button " + std::to_string(button) + " of a message (1 to 3)");
  }
  const std::string& set = m_aCaptions[static_cast<size_t>(button - 1)];
  // A caption that was set wins, and setting an empty one brings back the default. Two buttons
  // default to OK and Cancel, three to OK, No and Cancel.
  if (!set.empty()) return set;
  if (button == 1) return "OK";
  if (button == m_iButtonCount || button == 3) return "Cancel";
  return "No";
}

void Message::ButtonCaption(int16_t button, std::string caption) {
  if (button < 1 || button > 3) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "Message",
                     "Subscript out of range: button " + std::to_string(button) + " of a message (1 to 3)");
  }
  m_aCaptions[static_cast<size_t>(button - 1)] = std::move(caption);
}

Message& g_oMessage() {
  static Message message;
  return message;
}

}  // namespace common
