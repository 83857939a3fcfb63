// SPDX-License-Identifier: MIT
#include "inventory/listed_details.h"

#include "inventory/details_fetch.h"

namespace veltrane {

DeviceRow AskListedDetails(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                           std::size_t index, const std::vector<LocalInterface>& interfaces) {
  DeviceRecord queried = devices[index];
  const bool answered =
      FetchDetails(sockets, messages, queried, devices.FirstHeardOn(index)) == DetailsOutcome::Shown;
  return answered ? DetailedRow(devices, index, queried, interfaces) : DeviceRowAt(devices, index, interfaces);
}

}  // namespace veltrane
