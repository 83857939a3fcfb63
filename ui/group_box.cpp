// SPDX-License-Identifier: MIT
#include "ui/group_box.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace veltrane::ui {

namespace {
constexpr int kCaptionIndent = 7;   // pixels from the frame's left edge
constexpr int kCaptionPadding = 2;  // background kept clear on each side of the caption
}  // namespace

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  // An etched frame, like the etched line under the panels.
  qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);

  if (title().isEmpty()) return;
  const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                      metrics.height());
  painter.fillRect(caption, palette().window());
  style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

}  // namespace veltrane::ui
