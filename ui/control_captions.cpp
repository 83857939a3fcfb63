// SPDX-License-Identifier: MIT
#include "ui/control_captions.h"

#include <QLabel>

#include <vector>

namespace veltrane::ui {

namespace {

bool HasText(const ControlTemplate& control) { return control.text[0] != '\0'; }

// The controls a caption can name: what the user edits or picks, and the information fields
// (labels without text of their own, which the program fills).
bool TakesACaption(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::ListBox:
    case ControlKind::DropDownList:
    case ControlKind::AddressEntry: return true;
    case ControlKind::Label: return !HasText(control);
    default: return false;
  }
}

}  // namespace

void ConnectCaptions(std::span<const ControlTemplate> layout, std::span<QWidget* const> widgets) {
  // A label names the control that follows it in the layout. As its buddy the control gets
  // the label as its accessible label; an information field keeps its value as its own
  // accessible name, so both are announced.
  for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
    if (layout[i].kind == ControlKind::Label && HasText(layout[i]) && TakesACaption(layout[i + 1])) {
      static_cast<QLabel*>(widgets[i])->setBuddy(widgets[i + 1]);
    }
  }
  // A captioned group box around a single control (the device list) is that control's
  // caption. A label cannot be a list's buddy in the accessibility tree, so the caption
  // becomes the list's accessible name.
  for (std::size_t box = 0; box < layout.size(); ++box) {
    if (layout[box].kind != ControlKind::GroupBox || !HasText(layout[box])) continue;
    std::vector<QWidget*> framed;
    for (std::size_t i = 0; i < layout.size(); ++i) {
      if (TakesACaption(layout[i]) && layout[box].position.contains(layout[i].position)) {
        framed.push_back(widgets[i]);
      }
    }
    if (framed.size() == 1) framed.front()->setAccessibleName(QString::fromUtf8(layout[box].text));
  }
}

}  // namespace veltrane::ui
