// SPDX-License-Identifier: MIT
#include "inventory/network_update.h"

#include "inventory/details_query.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_under_check.h"

namespace veltrane {

namespace {

// Rediscovers the list, selects the device of `mac` again and shows its fresh settings; notes
// in `ending` what went wrong.
ApplyOutcome ShowAgain(ToolContext& tool, const MacAddress& mac, ApplyOutcome ending) {
  NoteRediscovery(ending, RefreshList(tool));
  const auto index = tool.devices.FindDeviceByMac(mac);
  if (!index) {
    NoteFirst(ending, ApplyOutcome::NotFoundAgain);
    return ending;
  }
  tool.window.SelectDeviceRow(static_cast<int>(*index));
  if (QueryDeviceDetails(tool) != DetailsOutcome::Shown) NoteFirst(ending, ApplyOutcome::NotShownAgain);
  return ending;
}

}  // namespace

ApplyOutcome OnApply(ToolContext& tool) {
  const auto settings = SelectedDeviceSettings(tool);
  if (!settings) return ApplyOutcome::NothingSelected;
  const std::vector<std::string> findings = Texts(CheckSettings(settings->proposed, settings->surroundings));
  if (!findings.empty() && !tool.window.ConfirmSettings(findings)) return ApplyOutcome::Declined;
  // The record goes with the refresh; the MAC address finds the device again afterwards.
  const MacAddress mac = settings->surroundings.device.mac;
  const InterfaceIndex via = tool.devices.SelectedInterface();

  const auto sent =
      SendSettings(tool.sockets, tool.window, settings->surroundings.device, via, settings->proposed);
  if (!sent) return ApplyOutcome::NetworkFailed;
  return ShowAgain(tool, mac, *sent);
}

}  // namespace veltrane
