// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/device_rows.h"

namespace veltrane::ui {

// Puts the rows on the clipboard as tab-separated lines with their header: plain text held
// as its UTF-8 alone, made row by row into a buffer of its exact size, the rows never held
// whole beside it.
void CopyRowsToClipboard(const veltrane::RowSource& rows);

}  // namespace veltrane::ui
