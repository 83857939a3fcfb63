// SPDX-License-Identifier: MIT
#include "tests/fakes/scripted_devices.h"

#include <algorithm>

namespace veltrane::fakes {

namespace {

// Builds device replies at fixed offsets and plays them back through the fake socket layer. The
// constructor hooks onSend, so each successful send reaches Answer, which matches command and MAC
// against the added devices and queues the chosen bytes for a later Receive. The reply builders
// start from Header's zeroed buffer, so unwritten bytes stay zero, and a write past the end
// throws.
DatagramBytes Header(std::size_t size, std::uint8_t command, const MacAddress& mac) {
  DatagramBytes bytes(size);
  bytes.At(0, {command, 0x00}).At(6, {mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]});
  return bytes;
}

}  // namespace

ScriptedDevices::ScriptedDevices(FakeSocketLayer& sockets) : sockets_(sockets) {
  // Replaces any earlier handler and captures this, so the object must stay in place and alive
  // while the layer sends.
  sockets_.onSend = [this](const FakeSocketLayer::Sent& request) { Answer(request); };
}

ScriptedDevices::Device& ScriptedDevices::Add(Device device) {
  devices_.push_back(std::move(device));
  // The reference holds only until the next Add, which may move the devices.
  return devices_.back();
}

void ScriptedDevices::Answer(const FakeSocketLayer::Sent& request) {
  if (request.bytes.size() < 12) return;
  const auto command = static_cast<std::uint16_t>(request.bytes[0] | (request.bytes[1] << 8));
  MacAddress target;
  std::copy_n(request.bytes.begin() + 6, 6, target.begin());
  for (const Device& device : devices_) {
    const Bytes* answer = nullptr;
    if (command == 0 && target == MacAddress{}) {
      if (!device.announcement.empty()) answer = &device.announcement;
    } else if (device.mac == target && device.replies.count(command)) {
      answer = &device.replies.at(command);
    }
    if (answer == nullptr) continue;
    for (const InterfaceIndex link : device.links) {
      if (request.interfaceIndex == kNoInterface || request.interfaceIndex == link) {
        sockets_.ArriveIn(device.delay, *answer, link, device.address);
      }
    }
  }
}

Bytes Announcement(const MacAddress& mac, std::string_view name, std::string_view ip) {
  // The name has 16 bytes, up to offset 32. A longer one is partly overwritten by the address.
  return Header(53, 0x00, mac).At(12, "0101").At(16, name).At(32, ip).At(48, {0x50, 0x00});
}

Bytes SystemInfoReply(const MacAddress& mac, std::string_view firmware, std::string_view name,
                      std::string_view description) {
  return Header(116, 0x10, mac)
      .At(12, "0101")
      .At(16, firmware)
      .At(20, {0x01})
      .At(21, name)
      .At(37, description)
      .At(101, "20261218")
      .At(109, "112233")
      .At(115, {0x08});
}

Bytes NetworkInfoReply(const MacAddress& mac, std::uint8_t protocol, std::string_view ip,
                       std::string_view mask, std::string_view gateway, std::string_view dns1,
                       std::string_view dns2) {
  return Header(88, 0x12, mac)
      .At(12, {protocol})
      .At(13, ip)
      .At(28, mask)
      .At(43, gateway)
      .At(58, dns1)
      .At(73, dns2);
}

Bytes SetNetworkInfoReply(const MacAddress& mac, std::uint8_t status) {
  // The status goes between the command and the MAC, into bytes Header leaves zero.
  return Header(12, 0x13, mac).At(2, {status, 0x00});
}

}  // namespace veltrane::fakes
