// SPDX-License-Identifier: MIT
#pragma once

#include <compare>

namespace veltrane {

// The kernel's index of one of the workstation's network interfaces. A type of its own, so it
// cannot be taken for a row of the device list or any other count.
struct InterfaceIndex {
  constexpr InterfaceIndex() = default;
  // Explicit, and not an aggregate either, so no bare number becomes one unnoticed.
  constexpr explicit InterfaceIndex(unsigned kernelIndex) : value(kernelIndex) {}

  unsigned value = 0;

  friend constexpr auto operator<=>(InterfaceIndex, InterfaceIndex) = default;
};

// Interface index 0, no interface in particular: a broadcast sent through it leaves on every
// interface that carries broadcasts, and a datagram received with it came in on an interface
// the platform did not tell.
inline constexpr InterfaceIndex kNoInterface{};

}  // namespace veltrane
