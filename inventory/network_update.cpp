// SPDX-License-Identifier: MIT
#include "inventory/network_update.h"

#include <algorithm>
#include <array>

#include "inventory/details_query.h"
#include "inventory/network_settings_payload.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_fields.h"
#include "inventory/settings_under_check.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

namespace payload = network_settings_payload;

// The protocol byte, then each address field: the text the user entered, cut to its 15-byte
// slot and zero-padded, or else exactly the 15 bytes the device reported, which the entry
// may not have been able to show.
std::array<std::uint8_t, payload::kSize> SettingsPayload(const ProposedSettings& proposed,
                                                         const DeviceRecord& device) {
  std::array<std::uint8_t, payload::kSize> bytes{};
  bytes[payload::kProtocolOffset] = proposed.protocol;
  for (const AddressFieldInfo& field : kAddressFields) {
    const AddressValue& value = proposed.addresses[static_cast<std::size_t>(field.field)];
    const auto destination = bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
    if (value.edited) {
      std::copy_n(value.text.begin(), std::min(value.text.size(), payload::kAddressWidth), destination);
    } else {
      std::copy_n((device.*field.reported).bytes().begin(), payload::kAddressWidth, destination);
    }
  }
  return bytes;
}

// An update's ending keeps the first thing that went wrong.
void Note(ApplyOutcome& ending, ApplyOutcome wrong) {
  if (ending == ApplyOutcome::Applied) ending = wrong;
}

// Rediscovers the list, selects the device of `mac` again and shows its fresh settings; notes
// in `ending` what went wrong.
ApplyOutcome ShowAgain(ToolContext& tool, const MacAddress& mac, ApplyOutcome ending,
                       const DiscoveryLimits& rediscovery) {
  // A request that went out nowhere is not reported: the device is then not found again.
  if (const ListOutcome listed = RefreshList(tool, rediscovery);
      listed != ListOutcome::Listed && listed != ListOutcome::NotSent) {
    Note(ending, ApplyOutcome::RediscoveryFailed);
  }
  const auto index = tool.devices.FindDeviceByMac(mac);
  if (!index) {
    Note(ending, ApplyOutcome::NotFoundAgain);
    return ending;
  }
  tool.window.SelectDeviceRow(static_cast<int>(*index));
  if (QueryDeviceDetails(tool) != DetailsOutcome::Shown) Note(ending, ApplyOutcome::NotShownAgain);
  return ending;
}

}  // namespace

ApplyOutcome OnApply(ToolContext& tool) { return OnApply(tool, {}); }

ApplyOutcome OnApply(ToolContext& tool, const DiscoveryLimits& rediscovery) {
  const auto settings = SelectedDeviceSettings(tool);
  if (!settings) return ApplyOutcome::NothingSelected;
  const std::vector<std::string> findings = CheckSettings(settings->proposed, settings->surroundings);
  if (!findings.empty() && !tool.window.ConfirmSettings(findings)) return ApplyOutcome::Declined;
  // The record goes with the refresh; the MAC address finds the device again afterwards.
  const MacAddress mac = settings->surroundings.device.mac;
  const InterfaceIndex via = tool.devices.SelectedInterface();

  DeviceExchange exchange(tool.sockets, tool.window);
  if (!exchange.Open(kSocketVersion11)) return ApplyOutcome::NetworkFailed;
  // The exchange goes on after a refused broadcast.
  ApplyOutcome ending =
      exchange.FailureReported() ? ApplyOutcome::NetworkFailed : ApplyOutcome::Applied;
  exchange.Send(Request(CMD_SET_NETWORK_INFO, mac,
                        SettingsPayload(settings->proposed, settings->surroundings.device)),
                via);
  const auto reply = exchange.Await({CMD_SET_NETWORK_INFO, mac, HEADER_SIZE}, kLongWait);
  if (!reply) {
    tool.window.ShowMessage("Time out:Set network info!");
    Note(ending, ApplyOutcome::TimedOut);
  } else if (ReadReply(*reply)->header.status != 0) {
    tool.window.ShowMessage("Set network info failed!");
    Note(ending, ApplyOutcome::Refused);
  }
  exchange.Close();
  if (exchange.FailureReported()) Note(ending, ApplyOutcome::NetworkFailed);  // the release

  return ShowAgain(tool, mac, ending, rediscovery);
}

}  // namespace veltrane
