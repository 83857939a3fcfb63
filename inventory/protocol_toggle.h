// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/window_ops.h"

namespace veltrane {

// The user's protocol choice: "Static IP" (0) enables the address entries, "DHCP" (1) and no
// choice (-1) disable them.
void OnSelchangeProtocol(WindowOps& window);

}  // namespace veltrane
