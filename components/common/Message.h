#pragma once
// The message component: shows a text with a flag (False: a progress text, the work goes on at
// once; True: a message the person acknowledges), updates the shown progress text, hides it; a
// progress switch that silences progress texts; and a button prompt with up to three buttons
// whose answer is the button number. Everything goes through the ui service.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class Message {
 public:
  // Shows a text. bWait False: as the progress text (nothing when the progress switch is off).
  // bWait True: as a message with the prompt's buttons, returning once the person answers;
  // the answer is then in Answer().
  void Show(std::string_view text, bool bWait);
  // Replaces the progress text (nothing when the switch is off).
  void Update(std::string_view text);
  // Hides the progress text.
  void Hide();

  bool ShowProgressMessage() const { return m_bShowProgressMessage; }
  void ShowProgressMessage(bool value);

  // The prompt's buttons: 1 to 3 (anything else fails with "Invalid procedure call or
  // argument" (5)). Captions not set are "OK" for the first button, "Cancel" for the last of
  // two or three and "No" for the second of three.
  int16_t ButtonCount() const { return m_iButtonCount; }
  void ButtonCount(int16_t count);
  // Caption of button 1 to 3; another index fails with "Subscript out of range" (9).
  std::string ButtonCaption(int16_t button) const;
  void ButtonCaption(int16_t button, std::string caption);
  // The title of the messages (empty: the ui's own).
  const std::string& Title() const { return m_sTitle; }
  void Title(std::string value) { m_sTitle = std::move(value); }

  // The number of the button that answered the last message (from 1), 0 when the person closed
  // it without one.
  int16_t Answer() const { return m_iAnswer; }

 private:
  bool m_bShowProgressMessage = true;
  bool m_bProgressShown = false;
  int16_t m_iButtonCount = 1;
  std::array<std::string, 3> m_aCaptions;
  std::string m_sTitle;
  int16_t m_iAnswer = 0;
};

// The engine-wide instance, created on first use.
Message& g_oMessage();

}  // namespace common
