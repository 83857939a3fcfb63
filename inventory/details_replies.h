// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

#include "inventory/network_settings_payload.h"
#include "inventory/record_layout.h"
#include "inventory/settings_fields.h"
#include "protocol/constants.h"

namespace veltrane {

// Where the system-information reply (command 16) carries the record's fields.
inline constexpr RecordLayout kSystemInfoReply{
    At<&DeviceRecord::deviceTag>{12},   At<&DeviceRecord::firmwareVersion>{16},
    At<&DeviceRecord::systemFlag>{20},  At<&DeviceRecord::name>{21},
    At<&DeviceRecord::description>{37}, At<&DeviceRecord::deviceDate>{101},
    At<&DeviceRecord::deviceTime>{109}, At<&DeviceRecord::timeZoneIndex>{115},
};
static_assert(kSystemInfoReply.length() == 116);

// Where the network-information reply (command 18) carries them: the update's payload
// layout after the header, the protocol byte and then each address field.
template <std::size_t... Field>
constexpr auto NetworkInfoLayout(std::index_sequence<Field...>) {
  return RecordLayout{
      At<&DeviceRecord::protocol>{HEADER_SIZE + network_settings_payload::kProtocolOffset},
      At<kAddressFields[Field].reported>{HEADER_SIZE + kAddressFields[Field].offset}...};
}
inline constexpr auto kNetworkInfoReply =
    NetworkInfoLayout(std::make_index_sequence<kAddressFields.size()>{});
static_assert(kNetworkInfoReply.length() == HEADER_SIZE + network_settings_payload::kSize);

}  // namespace veltrane
