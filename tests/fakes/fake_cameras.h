// SPDX-License-Identifier: MIT
#pragma once

// Cameras of a plan on the fake socket layer, as the tests of the settings run share them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane::fakes {

inline MacAddress Camera(std::uint8_t n) { return {0x02, 0x4e, 0x56, 0x00, 0x40, n}; }
inline std::string CameraText(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "02:4e:56:00:40:%02x", n);
  return text;
}

// `count` cameras "Cam-0N" on one factory address (or each on 10.0.0.9N), each answering at
// once, in the subnet 10.0.0.0/8 of the gateway and name server 10.0.0.1.
inline void AddCameras(ScriptedDevices& scripted, int count, bool addressEach = false) {
  for (int n = 1; n <= count; ++n) {
    const MacAddress mac = Camera(static_cast<std::uint8_t>(n));
    const std::string name = "Cam-0" + std::to_string(n);
    const std::string ip = addressEach ? "10.0.0.9" + std::to_string(n) : "10.0.0.90";
    scripted.Add({mac, Announcement(mac, name, ip),
                  {{16, SystemInfoReply(mac, "1.00", name, "")},
                   {18, NetworkInfoReply(mac, 0, ip, "255.0.0.0", "10.0.0.1", "10.0.0.1", "")},
                   {19, SetNetworkInfoReply(mac, 0)}}});
  }
}

// From here on every scripted device takes the updates sent to it: it answers each with
// success and reports what it was sent from then on, as the simulator does.
inline void TakeUpdates(FakeSocketLayer& sockets, ScriptedDevices& scripted) {
  const auto answer = sockets.onSend;
  sockets.onSend = [&scripted, answer](const FakeSocketLayer::Sent& request) {
    if (request.bytes.size() >= 88 && request.bytes[0] == 19) {
      for (auto& device : scripted.devices()) {
        if (!std::equal(device.mac.begin(), device.mac.end(), request.bytes.begin() + 6)) continue;
        // The network information carries the settings where the update does.
        Bytes reply(request.bytes.begin(), request.bytes.begin() + 88);
        reply[0] = 18;
        device.replies[18] = reply;
      }
    }
    answer(request);
  };
}

// Each update sent: the camera's number and the IP address it was given, read at the
// payload's offset by hand.
inline std::vector<std::string> Updates(const FakeSocketLayer& sockets) {
  std::vector<std::string> updates;
  for (const auto& sent : sockets.sent()) {
    if (sent.bytes[0] != 19) continue;
    std::string ip(sent.bytes.begin() + 13, sent.bytes.begin() + 28);
    ip.resize(ip.find('\0') == std::string::npos ? ip.size() : ip.find('\0'));
    updates.push_back(std::to_string(sent.bytes[11]) + " " + ip);
  }
  return updates;
}

}  // namespace veltrane::fakes
