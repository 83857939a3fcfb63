// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/headless_window.h"
#include "cli/invocation.h"
#include "cli/set_report.h"
#include "inventory/settings_check.h"

namespace veltrane::cli {

// "Caption: old → new" for each setting the request gives, the old one as the panel shows it.
std::vector<std::string> ChangeLines(const HeadlessWindow& window, const SettingsRequest& request);

// Each setting of the request that differs from what the device reports, protocol first;
// `protocol` is the device's own value. Empty when the device has the settings already.
std::vector<SettingChange> Changes(const HeadlessWindow& window, int protocol, const SettingsRequest& request);

// Puts the request over the panel as a user would: picks the protocol, types each address
// given. The entries not given keep the device's values and count as not edited.
void PutOver(HeadlessWindow& window, const SettingsRequest& request);

// Each setting of the request that the panel does not show, after the device was queried
// again: "IP address 192.168.1.20, not 192.168.1.77".
std::vector<std::string> Unconfirmed(const HeadlessWindow& window, const SettingsRequest& request);

}  // namespace veltrane::cli
