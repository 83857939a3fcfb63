// SPDX-License-Identifier: MIT
#pragma once

// What the tests of plan and apply share: cameras on one factory address in the simulator,
// and the updates it received.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inventory/csv.h"
#include "testing/cli_test_support.h"

namespace veltrane::e2e {

inline constexpr const char* kHeader = "mac,name,protocol,ip,mask,gateway,dns1,dns2\r\n";

inline std::string CameraMac(int n) {
  char mac[32];
  std::snprintf(mac, sizeof mac, "02:4e:56:00:40:%02x", n);
  return mac;
}

inline std::string CameraName(int position) {
  char name[32];
  std::snprintf(name, sizeof name, "Cam-%02d", position);
  return name;
}

// `count` cameras, all on the factory address 127.0.0.90/8, numbered from 1 in the order
// they answer; `faults` by number.
inline DevicesJson Cameras(int count, const std::map<int, std::string>& faults = {}) {
  std::string devices;
  for (int n = count; n >= 1; --n) {  // the MACs descend while the answers come in order
    if (!devices.empty()) devices += ",";
    devices += R"({"name": ")" + CameraName(count + 1 - n) + R"(", "mac": ")" + CameraMac(n) +
               R"(", "ip": "127.0.0.90", "protocol": "static", "mask": "255.0.0.0",
                  "gateway": "127.0.0.1", "dns1": "127.0.0.1", "dns2": "", "faults": )" +
               (faults.count(n) ? faults.at(n) : "{}") + "}";
  }
  return {R"({"devices": [)" + devices + "]}"};
}

// Each update the simulator received: the MAC it was for and the IP address it carries.
inline std::vector<std::pair<std::string, std::string>> Updates(const DevsimProcess& devsim) {
  std::vector<std::pair<std::string, std::string>> updates;
  for (const LoggedDatagram& d : Received(devsim)) {
    if (d.bytes.size() < 88 || d.bytes[0] != 19 || d.bytes[1] != 0) continue;
    char mac[32];
    std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", d.bytes[6], d.bytes[7], d.bytes[8],
                  d.bytes[9], d.bytes[10], d.bytes[11]);
    std::string ip(d.bytes.begin() + 13, d.bytes.begin() + 28);
    ip.resize(ip.find('\0') == std::string::npos ? ip.size() : ip.find('\0'));
    updates.emplace_back(mac, ip);
  }
  return updates;
}

inline std::vector<std::vector<std::string>> CsvCells(const std::string& text) {
  std::vector<std::vector<std::string>> cells;
  const auto read = ReadCsv(text);
  if (const auto* records = std::get_if<std::vector<CsvRecord>>(&read)) {
    for (const CsvRecord& record : *records) cells.push_back(record.cells);
  }
  return cells;
}

class CliPlan : public CliTest {
 protected:
  ScratchDir scratch;
};

}  // namespace veltrane::e2e
