// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests of veltrane-cli share: the simulator beside it, its log read as
// requests, and the program's output read as lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/cli_process.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"

namespace veltrane::e2e {

// The sample devices (tools/devsim/devices.json) by their MAC addresses.
inline constexpr const char* kOfficeNas = "02:4e:56:00:10:01";
inline constexpr const char* kMediaServerBox = "02:4e:56:00:10:02";
inline constexpr const char* kBackupRackA = "02:4e:56:00:10:03";
inline constexpr const char* kBackupRackB = "02:4e:56:00:10:04";
inline constexpr const char* kStudioArchive = "02:4e:56:00:10:05";

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every datagram the simulator received so far, in order.
inline std::vector<LoggedDatagram> Received(const DevsimProcess& devsim) {
  std::vector<LoggedDatagram> received;
  for (const std::string& line : devsim.LogLines()) {
    if (auto logged = ParseLogLine(line)) received.push_back(*logged);
  }
  return received;
}

// The command of each datagram received so far.
inline std::vector<int> Commands(const DevsimProcess& devsim) {
  std::vector<int> commands;
  for (const LoggedDatagram& d : Received(devsim)) {
    commands.push_back(d.bytes.size() >= 2 ? d.bytes[0] | d.bytes[1] << 8 : -1);
  }
  return commands;
}

// The simulator on the sample devices, or on the test's own (the program's main has made sure
// it runs in a private network).
class CliTest : public ::testing::Test {
 protected:
  void StartDevsim() { devsim.emplace(std::vector<std::string>{"--devices", SampleDevicesFile().string()}); }
  void StartDevsim(const DevicesJson& devices) { devsim.emplace(devices); }

  std::optional<DevsimProcess> devsim;
};

}  // namespace veltrane::e2e
