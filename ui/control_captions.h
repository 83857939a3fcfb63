// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <span>

#include "ui/dialog_template.h"

namespace veltrane::ui {

// Ties each caption of a layout to the control it names, so that a screen reader announces
// the control by its caption. `widgets[i]` is the control made for `layout[i]`.
void ConnectCaptions(std::span<const ControlTemplate> layout, std::span<QWidget* const> widgets);

}  // namespace veltrane::ui
