// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "bench/figures.h"
#include "ui/device_tool_dlg.h"

// "Copy all devices" and "Save list as…" of the shown window's whole list, as the user
// chooses them in a row's menu: the peak resident each adds beyond what the window held
// before, against the text it makes.
Figures MeasureListCopy(veltrane::ui::CDeviceToolDlg& window, const std::string& label);
