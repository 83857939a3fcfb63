// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

namespace veltrane::ui {

// A group box drawn where dialog layouts expect it: the frame's top edge runs through the
// middle of the caption line, with or without a caption, so the controls the layout places
// a line below the box's top sit inside the frame with room above them.
class GroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit GroupBox(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace veltrane::ui
