// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "protocol/datagram.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_socket_layer.h"

namespace veltrane::fakes {

// Devices on the fake socket layer. Each answers a discovery with its announcement and a
// request naming its MAC with the reply scripted for that command, `delay` after the send,
// once for each of its links the request went out on, coming in on that link. Requests are
// read here by hand at their offsets, not with the code under test.
class ScriptedDevices {
 public:
  struct Device {
    MacAddress mac{};
    Bytes announcement;                     // reply to discovery; empty: stays silent
    std::map<std::uint16_t, Bytes> replies;  // by command; absent: stays silent
    std::chrono::microseconds delay = std::chrono::milliseconds(5);
    // The workstation's interfaces that reach the device: a request sent on every interface
    // reaches it over each of them, one sent through an interface over that one alone.
    std::vector<InterfaceIndex> links{FakeSocketLayer::kDefaultInterface};
    // Where its datagrams come from, host byte order; 0: the sender is not told.
    std::uint32_t address = 0;
  };

  explicit ScriptedDevices(FakeSocketLayer& sockets);

  Device& Add(Device device);
  std::vector<Device>& devices() { return devices_; }

 private:
  void Answer(const FakeSocketLayer::Sent& request);

  FakeSocketLayer& sockets_;
  std::vector<Device> devices_;
};

// Replies written from the byte tables of the protocol.
Bytes Announcement(const MacAddress& mac, std::string_view name, std::string_view ip);
Bytes SystemInfoReply(const MacAddress& mac, std::string_view firmware, std::string_view name,
                      std::string_view description);
Bytes NetworkInfoReply(const MacAddress& mac, std::uint8_t protocol, std::string_view ip,
                       std::string_view mask, std::string_view gateway, std::string_view dns1,
                       std::string_view dns2);
Bytes SetNetworkInfoReply(const MacAddress& mac, std::uint8_t status);

}  // namespace veltrane::fakes
