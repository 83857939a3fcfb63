// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/network_settings_payload.h"
#include "inventory/record_layout.h"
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
// layout after the header.
inline constexpr RecordLayout kNetworkInfoReply{
    At<&DeviceRecord::protocol>{HEADER_SIZE + network_settings_payload::kProtocolOffset},
    At<&DeviceRecord::ipAddress>{HEADER_SIZE + network_settings_payload::kAddressSlots[0].offset},
    At<&DeviceRecord::subnetMask>{HEADER_SIZE + network_settings_payload::kAddressSlots[1].offset},
    At<&DeviceRecord::gateway>{HEADER_SIZE + network_settings_payload::kAddressSlots[2].offset},
    At<&DeviceRecord::primaryDns>{HEADER_SIZE + network_settings_payload::kAddressSlots[3].offset},
    At<&DeviceRecord::secondaryDns>{HEADER_SIZE + network_settings_payload::kAddressSlots[4].offset},
};
static_assert(kNetworkInfoReply.length() == HEADER_SIZE + network_settings_payload::kSize);

}  // namespace veltrane
