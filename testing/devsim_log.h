// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::e2e {

// One line of the simulator's log:
//   from=127.0.0.1:40311 to=255.255.255.255 bytes=000000000000000000000000 [ignored=REASON]
//   [updated=MAC,MAC...]
struct LoggedDatagram {
  std::string from;  // address:port of the sender
  std::string to;    // the address the sender aimed at
  std::vector<std::uint8_t> bytes;
  std::string ignored;  // empty when the simulator understood the datagram
  std::vector<std::string> updated{};  // the MAC of each device that took its settings
};

// Nothing for a line that is not of that shape.
std::optional<LoggedDatagram> ParseLogLine(std::string_view line);

}  // namespace veltrane::e2e
