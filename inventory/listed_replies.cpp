// SPDX-License-Identifier: MIT
#include "inventory/listed_replies.h"

#include <algorithm>

#include "inventory/discovery_reply.h"

namespace veltrane {

void ListedReplies::Take(std::span<const std::uint8_t> datagram, unsigned interfaceIndex) {
  const std::string_view bytes(reinterpret_cast<const char*>(datagram.data()), datagram.size());
  const auto listed = rows_.find(bytes);
  if (listed != rows_.end() && interfaceIndex != kNoInterface) {
    const auto heardElsewhere = [&](std::size_t row) {
      const auto heard = devices_.HeardOn(row);
      return !heard.empty() && std::find(heard.begin(), heard.end(), interfaceIndex) == heard.end();
    };
    const auto row = std::find_if(listed->second.begin(), listed->second.end(), heardElsewhere);
    if (row != listed->second.end()) {
      devices_.NoteHeardOn(*row, interfaceIndex);
      return;
    }
  }
  auto record = ReadDiscoveryReply(datagram);
  if (!record) return;
  devices_.AddDevice(std::move(record), interfaceIndex);
  const std::size_t row = devices_.size() - 1;
  if (listed != rows_.end()) {
    listed->second.push_back(row);
  } else {
    rows_.emplace(bytes, std::vector<std::size_t>{row});
  }
}

}  // namespace veltrane
