// SPDX-License-Identifier: MIT
#include "ui/dialog_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace veltrane::ui {

namespace {

constexpr int kPointSize = 9;

// "宋体" under either of the names font configurations list it by.
const QStringList kLayoutFaces{QStringLiteral("宋体"), QStringLiteral("SimSun")};

// Sans faces name their style "Sans", or "Hei" (黑体, the Chinese name of the sans style).
bool IsSansName(const QString& family) {
  return family.contains(QLatin1String("Sans")) || family.contains(QLatin1String("Hei"));
}

QString DialogFamily() {
  for (const QString& face : kLayoutFaces) {
    if (QFontDatabase::hasFamily(face)) return face;
  }
  for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
    if (IsSansName(family) && !QFontDatabase::isFixedPitch(family)) return family;
  }
  return {};
}

}  // namespace

QFont DialogFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (const QString family = DialogFamily(); !family.isEmpty()) font.setFamilies({family});
  font.setPointSize(kPointSize);
  return font;
}

}  // namespace veltrane::ui
