// SPDX-License-Identifier: MIT
#include "cli/web_target.h"

#include "inventory/ipv4_address.h"
#include "inventory/web_address.h"

namespace veltrane::cli {

WebTarget WebTargetOf(const DeviceRecord& device, std::uint32_t repliedFrom, InterfaceIndex heardOn) {
  // Where the window would open a page: at the host the IP text names, by a known scheme.
  const auto host = DottedQuad(device.ipAddress.text());
  if (!host || !WebPageAddress(device) || device.webPort == 0) return WebReach::NoAddress;
  if (repliedFrom == 0 || ParseDottedQuad(*host) != repliedFrom) return WebReach::OtherHost;
  return WebPort{{repliedFrom, device.webPort}, heardOn};
}

}  // namespace veltrane::cli
