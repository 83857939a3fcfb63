// SPDX-License-Identifier: MIT
#pragma once

// The one place where `provision` reaches the pieces of the settings run: the changes of a
// row, the checks before it is sent, and the update with its confirmation.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/invocation.h"
#include "cli/session.h"
#include "cli/set_report.h"
#include "inventory/device_record.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

// What `row` asks of the device as its details query found it.
SettingsRequest RowRequest(const PlanRow& row, const DeviceRecord& device);
// The settings the device is to have once `request` is in, as a plan row with its name.
PlanRow SettingsAfter(const DeviceRecord& device, const SettingsRequest& request);
// Each setting the request changes; none when the device has them already.
std::vector<SettingChange> RowChanges(const DeviceRecord& device, const SettingsRequest& request);

// What is wrong within the plan itself, whichever devices answer: two rows on one address.
std::vector<PlanFinding> PlanFindings(const std::vector<PlanRow>& rows);

// The listed devices as the plan check sees them, made once for all the rows of a round.
std::vector<ListedDevice> ListedForCheck(const DeviceList& devices);

// Every reason not to send `row` to the listed device at `index`, as queried (`device`): the
// settings check against the other listed devices and the workstation, and an address that
// another listed device (`listed`, of ListedForCheck) holds.
std::vector<std::string> RowFindings(Session& session, std::size_t index, const DeviceRecord& device,
                                     const PlanRow& row, const SettingsRequest& request,
                                     const std::vector<ListedDevice>& listed);

// How an update ended.
struct UpdateEnd {
  bool confirmed = false;
  std::string outcome;  // "confirmed", "answered late", "unconfirmed", "refused", "no answer", "failed"
  std::string reason;   // why, where it was not confirmed
};
// Sends the request to the device, heard on `via`, and confirms it by the device's network
// settings, asked of it alone: an update it took but answered too late is confirmed too.
UpdateEnd SendRow(Session& session, const DeviceRecord& device, InterfaceIndex via, const SettingsRequest& request);

}  // namespace veltrane::cli
