// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace veltrane::ui {

// Lists every reason the settings check found to doubt the settings about to be sent, and
// asks whether to send them all the same: "Apply anyway" or "Cancel", Cancel the default.
// True only for "Apply anyway".
bool AskToApplyAnyway(QWidget* parent, const std::vector<std::string>& findings);

}  // namespace veltrane::ui
