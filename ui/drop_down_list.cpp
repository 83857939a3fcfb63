// SPDX-License-Identifier: MIT
#include "ui/drop_down_list.h"

#include <QWheelEvent>

namespace veltrane::ui {

// Filters wheel events by keyboard focus: ignored ones stay unaccepted, so Qt offers them to the
// parent widget.
DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {}

void DropDownList::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

}  // namespace veltrane::ui
