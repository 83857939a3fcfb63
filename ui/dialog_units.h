// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

class QFont;

namespace veltrane::ui {

// The measure dialog layouts are written in: a quarter of the font's average character width
// across, an eighth of its height down.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  QRect ToPixels(const QRect& units) const;
  QSize ToPixels(const QSize& units) const;

 private:
  int ToPixelsAcross(int units) const;
  int ToPixelsDown(int units) const;

  int charWidth_ = 0;
  int charHeight_ = 0;
};

}  // namespace veltrane::ui
