// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "inventory/text_field.h"
#include "protocol/datagram.h"

namespace veltrane {

// What the tool knows of one device. Made by discovery with every byte 0 and filled in place
// from the device's replies.
struct DeviceRecord {
  TextField<16> name;
  TextField<64> description;
  TextField<4> deviceTag;
  TextField<4> firmwareVersion;
  std::uint8_t systemFlag = 0;
  MacAddress mac{};
  std::uint8_t protocol = 0;  // 0 static, 1 DHCP
  TextField<15> ipAddress;
  TextField<15> subnetMask;
  TextField<15> gateway;
  TextField<15> primaryDns;
  TextField<15> secondaryDns;
  TextField<8> deviceDate;  // YYYYMMDD
  TextField<6> deviceTime;  // HHMMSS
  std::uint16_t webPort = 0;
  std::uint8_t webScheme = 0;  // 0 http, 1 https
  std::uint8_t timeZoneIndex = 0;
};

}  // namespace veltrane
