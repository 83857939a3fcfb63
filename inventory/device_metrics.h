// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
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
//   veltrane_device_web_reachable{mac=}  1 where the device's web port took a connection, else 0;
//                                     only where `webStates` tells it for each row
//   veltrane_device_web_state{mac=,state=} 1  what the check found, the state as the list's
//                                     web column names it; as the one before
// A series is written once however often its device answered: an exporter refuses a file
// that holds one series twice.
// What the check of a row's web port found: whether it took a connection, and the state's
// text (the tool's own words, never a device's).
struct WebPortState {
  bool reachable = false;
  std::string_view state;
};
using WebPortStates = std::function<WebPortState(std::size_t row)>;
void WriteDevicesAsMetrics(std::ostream& out, const RowSource& rows, std::chrono::milliseconds listened,
                           const WebPortStates& webStates = {});

// A label value as the format quotes it: backslash, double quote and line feed escaped.
std::string MetricLabelValue(std::string_view text);

}  // namespace veltrane
