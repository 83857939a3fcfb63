// SPDX-License-Identifier: MIT
#pragma once

// Two simulated devices, one of each discovery form, and the datagrams they must send,
// written by hand field by field at the protocol's offsets.

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/fakes/datagram_bytes.h"
#include "testing/devsim_process.h"
#include "testing/udp_client.h"

namespace veltrane::e2e {

using fakes::DatagramBytes;

inline const Bytes kLobbyMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline const Bytes kArchiveMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
// "Lobby Storage" announces itself in the first form, "Backup-Archive-2" (16 characters, and
// a description of exactly 64) in the second. `lobbyFaults` is the first one's faults object.
inline DevicesJson TwoDevices(std::string_view lobbyFaults = "{}") {
  const std::string lobby = R"(
    {"name": "Lobby Storage", "mac": "00:11:22:33:44:55", "form": 1,
     "ip": "192.168.1.20", "webPort": 80, "webScheme": "https",
     "firmware": "2.13", "flag": 1, "description": "Rack 2, ground floor",
     "date": "20240315", "time": "142530", "timeZone": 8,
     "protocol": "static", "mask": "255.255.255.0", "gateway": "192.168.1.1",
     "dns1": "192.168.1.1", "dns2": "192.168.1.2", "faults": )";
  const std::string archive = R"(
    {"name": "Backup-Archive-2", "mac": "00:0a:1b:2c:3d:4e", "form": 2, "tag": "0200",
     "ip": "10.0.0.5", "webPort": 8443, "webScheme": "https",
     "firmware": "10.4", "flag": 0,
     "description": "Design office archive: drawings 1998-2023, keep for ten years ok",
     "date": "20231201", "time": "080000", "timeZone": 0,
     "protocol": "dhcp", "mask": "255.255.255.255", "gateway": "10.0.0.1",
     "dns1": "10.0.0.1", "dns2": ""})";
  return {R"({"devices": [)" + lobby + std::string(lobbyFaults) + "}," + archive + "]}"};
}

// Requests, as the tool sends them.
inline const Bytes kDiscoverRequest(12, 0);
inline Bytes Request(std::uint8_t command, const Bytes& mac) {
  Bytes request = DatagramBytes(12).At(0, {command, 0x00});  // status 0, length 0
  std::copy(mac.begin(), mac.end(), request.begin() + 6);
  return request;
}

inline Bytes LobbyDiscoveryReply(std::string_view ip = "192.168.1.20") {
  return DatagramBytes(50)
      .At(0, {0x00, 0x00})  // command 0
      .At(2, {0x00, 0x00})  // status
      .At(4, {38, 0x00})    // payload length
      .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
      .At(12, "0101")  // first form; nothing at 50 even though the device serves https
      .At(16, "Lobby Storage")
      .At(32, ip)
      .At(48, {0x50, 0x00});  // web port 80
}

inline Bytes ArchiveDiscoveryReply() {
  return DatagramBytes(53)
      .At(4, {41, 0x00})
      .At(6, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E})
      .At(12, "0200")
      .At(16, "Backup-Archive-2")  // all 16 bytes, no terminator
      .At(32, "10.0.0.5")
      .At(48, {0xFB, 0x20})   // web port 8443
      .At(50, {0x01})         // https
      .At(51, {0x03, 0x00});  // form number 3
}

inline Bytes LobbySystemInfoReply() {
  return DatagramBytes(116)
      .At(0, {0x10, 0x00})  // command 16
      .At(4, {104, 0x00})
      .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
      .At(12, "0101")
      .At(16, "2.13")
      .At(20, {0x01})  // flag
      .At(21, "Lobby Storage")
      .At(37, "Rack 2, ground floor")
      .At(101, "20240315")
      .At(109, "142530")
      .At(115, {8});  // time-zone index
}

inline Bytes ArchiveSystemInfoReply() {
  return DatagramBytes(116)
      .At(0, {0x10, 0x00})
      .At(4, {104, 0x00})
      .At(6, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E})
      .At(12, "0200")
      .At(16, "10.4")
      .At(21, "Backup-Archive-2")
      .At(37, "Design office archive: drawings 1998-2023, keep for ten years ok")
      .At(101, "20231201")
      .At(109, "080000");
}

inline Bytes LobbyNetworkInfoReply() {
  return DatagramBytes(88)
      .At(0, {0x12, 0x00})  // command 18
      .At(4, {76, 0x00})
      .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
      .At(12, {0x00})  // static
      .At(13, "192.168.1.20")
      .At(28, "255.255.255.0")
      .At(43, "192.168.1.1")
      .At(58, "192.168.1.1")
      .At(73, "192.168.1.2");
}

inline Bytes ArchiveNetworkInfoReply() {
  return DatagramBytes(88)
      .At(0, {0x12, 0x00})
      .At(4, {76, 0x00})
      .At(6, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E})
      .At(12, {0x01})  // DHCP
      .At(13, "10.0.0.5")
      .At(28, "255.255.255.255")  // 15 characters, no terminator
      .At(43, "10.0.0.1")
      .At(58, "10.0.0.1");
}

// Sends `request`, then a network-info request to the archive, and returns everything that
// came back through the archive's answer to that. The simulator answers in order, so what
// precedes that answer is all that `request` drew (delayed answers aside).
inline std::vector<Bytes> AnswersTo(UdpClient& client, const Bytes& request) {
  client.Broadcast(request);
  client.Broadcast(Request(18, kArchiveMac));
  const Bytes barrier = ArchiveNetworkInfoReply();
  return client.ReceiveThrough([&](const Bytes& datagram) { return datagram == barrier; },
                               std::chrono::seconds(5));
}

}  // namespace veltrane::e2e
