// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/window_ops.h"

namespace veltrane {

// Empties the information fields and blanks the address entries; nothing else changes.
void ClearDeviceFields(WindowOps& window);
// Enables (true) or disables (false) the five address entries together.
void EnableAddressFields(WindowOps& window, bool enabled);

}  // namespace veltrane
