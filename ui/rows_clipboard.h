// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/device_rows.h"

namespace veltrane::ui {

// Puts the rows on the clipboard as tab-separated lines with their header, made row by row
// into the text the clipboard takes: neither the rows nor their UTF-8 are held whole beside it.
void CopyRowsToClipboard(const veltrane::RowSource& rows);

}  // namespace veltrane::ui
