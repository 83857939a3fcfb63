// SPDX-License-Identifier: MIT
#include "inventory/protocol_toggle.h"

#include "inventory/device_fields.h"

namespace veltrane {

// Reduces the window's current choice to one flag, so every value but 0 disables the entries.
void OnSelchangeProtocol(WindowOps& window) {
  EnableAddressFields(window, window.ProtocolChoice() == 0);
}

}  // namespace veltrane
