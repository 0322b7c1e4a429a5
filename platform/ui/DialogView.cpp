/*
 * Draws a form once, in the constructor, into a text and a list of numbered controls; later
 * changes to the form need a new view. DrawContainer goes through the containers recursively and
 * gathers controls into visual rows, while Item draws each control and hands out the numbers, so
 * numbering follows the drawing. The view keeps a reference to the form and plain pointers to its
 * controls and must not be used after they are gone.
 */
#include "platform/ui/DialogView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"

namespace ui {
namespace {

// Controls whose tops lie closer than this (in twips) read as one row: a label beside its box.
constexpr int32_t kRowTolerance = 150;

bool IsActionable(const forms::Control& control) {
  switch (control.Kind()) {
    case forms::ControlKind::CheckBox:
    case forms::ControlKind::OptionButton:
    case forms::ControlKind::CommandButton:
    case forms::ControlKind::ComboBox: return true;
    default: return false;
  }
}

}  // namespace

DialogView::DialogView(const forms::Form& form) : m_form(form) {
  const std::string caption = PlainCaption(form.Caption());
  m_sText = "== " + (caption.empty() ? form.Name() : caption) + " ==\n";
  DrawContainer(nullptr, 0);
}

// Numbers start at 1, so 0 gives nullptr just like a number past the end.
forms::Control* DialogView::At(size_t number) const {
  return number >= 1 && number <= m_aNumbered.size() ? m_aNumbered[number - 1] : nullptr;
}

void DialogView::DrawContainer(const forms::Control* container, int depth) {
  std::vector<forms::Control*> children;
  for (forms::Control* child : m_form.Children(container)) {
    if (child->IsShown()) children.push_back(child);
  }
  std::stable_sort(children.begin(), children.end(), [](const forms::Control* a, const forms::Control* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });

  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  std::vector<forms::Control*> row;
  // The first sort ranks by top, so a box at top 100, left 900 comes before its label at top 130,
  // left 100; sorting by left edge puts the label first. Item must run after this sort, or the
  // numbers would not rise from left to right.
  auto flush = [&] {
    if (row.empty()) return;
    std::stable_sort(row.begin(), row.end(),
                     [](const forms::Control* a, const forms::Control* b) { return a->Left() < b->Left(); });
    std::string line;
    for (forms::Control* control : row) {
      std::string item = Item(*control);
      if (item.empty()) continue;
      line += (line.empty() ? "" : "  ") + item;
    }
    if (!line.empty()) m_sText += indent + line + "\n";
    row.clear();
  };

  for (forms::Control* child : children) {
    if (child->IsContainer()) {
      // The row begun so far is drawn first, or its text and numbers would come after the
      // container's content.
      flush();
      if (child->Kind() == forms::ControlKind::Frame) {
        const std::string caption = PlainCaption(child->Caption());
        if (!caption.empty()) m_sText += indent + "-- " + caption + " --\n";
        DrawContainer(child, depth + 1);
      } else {
        DrawContainer(child, depth);
      }
      continue;
    }
    // Measured from the row's first control, its topmost, so a row cannot creep downwards: tops 0,
    // 100 and 160 give two rows, because 160 is not closer than 150 to 0.
    if (!row.empty() && std::abs(child->Top() - row.front()->Top()) >= kRowTolerance) flush();
    row.push_back(child);
  }
  flush();
}

std::string DialogView::Item(forms::Control& control) {
  std::string caption = PlainCaption(control.Caption());
  std::string number;
  if (IsActionable(control) && control.IsActive()) {
    m_aNumbered.push_back(&control);
    number = "[" + std::to_string(m_aNumbered.size()) + "]";
  }
  const std::string off = control.IsActive() ? "" : " (off)";
  switch (control.Kind()) {
    case forms::ControlKind::Label: return caption;
    case forms::ControlKind::CheckBox: {
      const int32_t value = static_cast<forms::CheckBox&>(control).Value();
      const char* box = value == forms::vbChecked ? "[x]" : value == forms::vbGrayed ? "[-]" : "[ ]";
      return number + box + " " + caption + off;
    }
    case forms::ControlKind::OptionButton:
      return number + (static_cast<forms::OptionButton&>(control).Value() ? "(o) " : "( ) ") + caption + off;
    case forms::ControlKind::CommandButton: return number + "<" + caption + ">" + off;
    case forms::ControlKind::ComboBox: return number + "{" + static_cast<forms::ComboBox&>(control).Text() + "}" + off;
    default: return caption;
  }
}

}  // namespace ui
