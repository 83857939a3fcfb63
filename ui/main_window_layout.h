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
// The protocol choice's items, in index order, put in when the window is built.
inline constexpr std::array<const char*, 2> kProtocolItems{"Static IP", "DHCP"};

}  // namespace veltrane::ui
