// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "bench/raw_socket.h"

// The devices' exchanges made the plainest way, on a RawSocket: the limits of the operations
// that ask one device after another.

// The devices' MAC addresses, from a discovery of the raw socket, once `expected` answered or
// about two seconds passed.
std::vector<veltrane::MacAddress> DiscoverMacs(RawSocket& raw, std::size_t expected);

// The two requests of a details query (system information, then network information), each
// sent once the reply to the one before is in: milliseconds for both, nothing on a time-out.
std::optional<double> RawDetailsRoundTrips(RawSocket& raw, const veltrane::MacAddress& mac);

// One settings update's round trip, in milliseconds: the device is sent back the settings its
// network information reports (asked first, not timed), so it keeps them.
std::optional<double> RawUpdateRoundTrip(RawSocket& raw, const veltrane::MacAddress& mac);
