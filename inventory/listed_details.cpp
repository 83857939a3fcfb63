// SPDX-License-Identifier: MIT
#include "inventory/listed_details.h"

#include "inventory/details_fetch.h"

namespace veltrane {

DeviceRow AskListedDetails(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                           std::size_t index, std::span<const MacClash> clashes,
                           const std::vector<LocalInterface>& interfaces) {
  DeviceRecord queried = devices[index];
  const std::uint32_t from = ClashOf(clashes, queried.mac) ? devices.RepliedFrom(index) : 0;
  const bool answered = FetchDetails(sockets, messages, queried, devices.FirstHeardOn(index), {}, from) ==
                        DetailsOutcome::Shown;
  return answered ? DetailedRow(devices, index, queried, interfaces) : DeviceRowAt(devices, index, interfaces);
}

}  // namespace veltrane
