#pragma once
// A dialog drawn as text, as the terminal shows it and the recording service keeps it: the shown
// controls in their visual order (top to bottom, then left to right, inside each frame), one
// text line per visual row, a frame as a heading with its content indented. Every control a
// person can act on gets a number: a check box is drawn "[3][x] A01", an option button
// "[4](o) Replace ...", a button "[5]<OK>", a combo "[6]{A01}"; a disabled one has no number
// and is drawn in its state only ("<OK>" with "(off)").

#include <string>
#include <vector>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace ui {

class DialogView {
 public:
  explicit DialogView(const forms::Form& form);

  // The drawing, lines joined by "\n", ending with one.
  const std::string& Text() const { return m_sText; }
  // The controls by number: Numbered()[n - 1] is control n.
  const std::vector<forms::Control*>& Numbered() const { return m_aNumbered; }
  // Control n, or nullptr.
  forms::Control* At(size_t number) const;

 private:
  void DrawContainer(const forms::Control* container, int depth);
  std::string Item(forms::Control& control);

  const forms::Form& m_form;
  std::string m_sText;
  std::vector<forms::Control*> m_aNumbered;
};

}  // namespace ui
