#pragma once
// The ui service for a person at a terminal. Messages, pick lists, dialogs and the range
// administration are drawn as text on the output and answered at a prompt on the input; end of
// input answers Cancel (a dialog's Cancel button, a message closed without a button, a pick list
// cancelled). Progress goes to the error stream, on one line that is rewritten, and only when
// that stream is a terminal; a text that only counts on from the one shown (the same text with
// another number at its end, as a row counter is) waits until a quarter of a second has passed
// since the last one was drawn, so that a long run is not slowed by its own progress. Colour
// is used only when the output is a terminal and NO_COLOR is not set.
//
// Dialog commands (the drawing numbers the controls a person can act on):
//   N            click control N: toggle a check box, choose an option, press a button
//   N TEXT       type TEXT into combo box N ("N =" empties it)
//   N ?          show the list of combo box N;  N #R  picks row R of it
//   CAPTION      press the button with that caption
//   ?            help;  an empty line draws the dialog again

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Service.h"

namespace ui {

class DialogView;

class TerminalService : public Service {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The least time between two progress texts that only count on.
  static constexpr std::chrono::milliseconds kProgressInterval{250};

  // Reads answers from `in`, draws on `out`, shows progress on `err`; `clock` paces the
  // progress (the steady clock when empty).
  TerminalService(std::FILE* in, std::FILE* out, std::FILE* err, Clock clock = {});

  int ShowMessage(const Message& message) override;
  void ReportError(const ErrorInfo& error) override;
  void ShowProgress(std::string_view text) override;
  void HideProgress() override;
  std::vector<size_t> ShowPickList(const PickList& list) override;
  std::optional<std::string> InputBox(const TextInput& input) override;
  void ShowDialog(forms::Form& form) override;
  bool Administer(RangeAdministration& administration) override;

 private:
  // One line of input without its line end; nothing at end of input.
  std::optional<std::string> ReadLine(std::string_view prompt);
  void Write(std::string_view text);
  std::string Bold(std::string_view text) const;
  std::string Red(std::string_view text) const;
  void ClearProgress();
  bool ProgressWaits(std::string_view text, std::chrono::steady_clock::time_point now) const;
  bool DialogCommand(forms::Form& form, const std::string& line, const DialogView& view);

  std::FILE* m_in;
  std::FILE* m_out;
  std::FILE* m_err;
  bool m_bColour;
  bool m_bProgressShown = false;
  bool m_bEndOfInput = false;
  bool m_bProgressTerminal;
  Clock m_clock;
  std::string m_sProgress;  // the progress text on the line
  std::chrono::steady_clock::time_point m_progressDrawn;
};

}  // namespace ui
