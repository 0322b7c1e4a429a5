// Plays a person's session for the terminal test: one dialog, one three-button prompt, then the
// dialog again (answered by end of input) and a prompt after the end. Prints each answer as a
// RESULT line.
#include <cstdio>

#include "platform/ui/TerminalService.h"
#include "tests/platform/forms/SampleDialogs.h"

int main() {
  auto terminal = std::make_shared<ui::TerminalService>(stdin, stdout, stderr);
  ui::SetCurrent(terminal);
  terminal->ShowProgress("Loading SOP");

  sample::frmHowToSave form;
  form.method = 3;
  form.prompt = "Price List already exists for S1/P1";
  form.Show(forms::vbModal);
  std::printf("RESULT dialog=%d\n", form.method);

  const ui::Message prompt{
      "Missing product", "Product/Service Code: X1 not found", ui::Icon::Question, {"Accept", "Accept All", "Cancel"}};
  std::printf("RESULT prompt=%d\n", terminal->ShowMessage(prompt));

  form.Show(forms::vbModal);
  std::printf("RESULT dialog=%d loaded=%d\n", form.method, form.Loaded() ? 1 : 0);
  std::printf("RESULT after=%d\n", terminal->ShowMessage(prompt));
  return 0;
}
