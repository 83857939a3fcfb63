// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "inventory/device_rows.h"

namespace veltrane {

// The listed devices as metrics in the text exposition format that a monitoring system's
// node exporter reads from its textfile directory, closed by "# EOF":
//   veltrane_device_info{mac=,name=,ip=,web_url=,interface=} 1   a series for each interface
//                                     the device was heard on; interface="" where none is known
//   veltrane_devices                  the devices that answered, each MAC address once
//   veltrane_discovery_duration_seconds  how long the discovery listened
// A series is written once however often its device answered: an exporter refuses a file
// that holds one series twice.
void WriteDevicesAsMetrics(std::ostream& out, const RowSource& rows, std::chrono::milliseconds listened);

// A label value as the format quotes it: backslash, double quote and line feed escaped.
std::string MetricLabelValue(std::string_view text);

}  // namespace veltrane
