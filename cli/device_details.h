// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/headless_window.h"
#include "inventory/device_record.h"

namespace veltrane::cli {

// One field of a device's details: the window's caption for it (where the window shows it),
// the key in JSON, and its text as the window shows it. A number also has its value, which
// JSON gives as a number.
struct DetailField {
  std::string_view caption;
  std::string_view key;
  std::string text;
  std::optional<int> number;
};

// Every field of the system-information and network-information replies, after a completed
// details query: those the window shows as it shows them, the others made plain the same way.
std::vector<DetailField> DeviceDetails(const HeadlessWindow& window, const DeviceRecord& device);

// "Caption:  text" lines, the texts aligned.
std::string DetailsAsTable(const std::vector<DetailField>& fields);
// One JSON object, keyed by `key`.
std::string DetailsAsJson(const std::vector<DetailField>& fields);

// The protocol choice's item for a protocol value, or the value in decimal.
std::string ProtocolName(int protocol);

}  // namespace veltrane::cli
