// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1String>
#include <QString>

namespace veltrane::ui {

// The control with the name tests and scripts find it by, and the one a screen reader says.
template <typename Control>
Control* Named(Control* control, const char* objectName, const QString& accessibleName) {
  control->setObjectName(QLatin1String(objectName));
  control->setAccessibleName(accessibleName);
  return control;
}

}  // namespace veltrane::ui
