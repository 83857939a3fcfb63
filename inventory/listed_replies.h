// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inventory/device_list.h"

namespace veltrane {

// The discovery replies of one collection and the rows they made. A network reached over
// several links answers the request sent on each link: the very same bytes heard again on
// another interface are the same device again, and its row notes that interface instead of
// a second row. Anything else is listed: a reply heard twice on one interface is a device
// that answered twice, and two devices of one name differ in their MAC.
class ListedReplies {
 public:
  explicit ListedReplies(DeviceList& devices) : devices_(devices) {}

  // Lists an acceptable discovery reply heard on `interfaceIndex`, or notes the interface on
  // the first row of these bytes not yet heard there.
  void Take(std::span<const std::uint8_t> datagram, unsigned interfaceIndex);

 private:
  struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
  };

  DeviceList& devices_;
  // The rows each reply made, by its bytes, so a repeat is found at once among thousands.
  std::unordered_map<std::string, std::vector<std::size_t>, BytesHash, std::equal_to<>> rows_;
};

}  // namespace veltrane
