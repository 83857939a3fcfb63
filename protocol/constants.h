// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrane {

inline constexpr std::uint16_t DEVICE_PORT = 1638;
inline constexpr std::size_t HEADER_SIZE = 12;
// Size of the request and the receive buffer; nothing larger is sent or accepted.
inline constexpr std::size_t MAX_DATAGRAM_SIZE = 1024;

inline constexpr std::uint16_t CMD_DISCOVER = 0;
inline constexpr std::uint16_t CMD_GET_SYSTEM_INFO = 16;
inline constexpr std::uint16_t CMD_GET_NETWORK_INFO = 18;
inline constexpr std::uint16_t CMD_SET_NETWORK_INFO = 19;

// The limited broadcast address every request goes to, in host byte order.
inline constexpr std::uint32_t BROADCAST_ADDRESS = 0xFFFFFFFFu;

}  // namespace veltrane
