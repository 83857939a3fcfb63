// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

#include <array>

#include "ui/dialog_template.h"

namespace veltrane::ui {

// Layout 102, the main window.
inline constexpr QSize kMainWindowSize{437, 320};  // client area, dialog units
inline constexpr char kMainWindowTitle[] = "Veltrane";
extern const std::array<ControlTemplate, 32> kMainWindowLayout;

}  // namespace veltrane::ui
