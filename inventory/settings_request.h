// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>

#include "inventory/settings_fields.h"

namespace veltrane {

// What a settings update puts over the device's current settings. Addresses are indexed by
// AddressField; nothing for one left as the device has it.
struct SettingsRequest {
  int protocol = 0;  // 0 static, kDhcpProtocol
  std::array<std::optional<std::string>, kAddressFields.size()> addresses;
  bool dryRun = false;
  bool force = false;
};

}  // namespace veltrane
