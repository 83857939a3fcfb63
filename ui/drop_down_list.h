// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

namespace veltrane::ui {

// A drop-down list that the mouse wheel turns only while it has the keyboard focus: a wheel
// turned over it while the user works in another control leaves the choice alone and goes on
// to the window. The wheel does not give it the focus either (its focus policy is the
// dialog's StrongFocus).
class DropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownList(QWidget* parent = nullptr);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace veltrane::ui
