// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace veltrane::ui {

// The font of the tool's dialogs: 9 pt "宋体" where the system has it, else a sans face that
// writes Chinese, else the default UI font at 9 pt.
QFont DialogFont();

}  // namespace veltrane::ui
