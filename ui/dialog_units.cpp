// SPDX-License-Identifier: MIT
#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>

namespace veltrane::ui {

namespace {

// The average width is taken over the 52 Latin letters, rounded to a whole pixel, as dialog
// layouts have always measured it; a font's own average counts every glyph it holds.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = sizeof kLetters - 1;
  charWidth_ = (metrics.horizontalAdvance(QLatin1String(kLetters)) + letters / 2) / letters;
  charHeight_ = metrics.height();
}

int DialogUnits::ToPixelsAcross(int units) const { return Scale(units, charWidth_, 4); }
int DialogUnits::ToPixelsDown(int units) const { return Scale(units, charHeight_, 8); }

QRect DialogUnits::ToPixels(const QRect& units) const {
  return {ToPixelsAcross(units.x()), ToPixelsDown(units.y()), ToPixelsAcross(units.width()),
          ToPixelsDown(units.height())};
}

QSize DialogUnits::ToPixels(const QSize& units) const {
  return {ToPixelsAcross(units.width()), ToPixelsDown(units.height())};
}

}  // namespace veltrane::ui
