// SPDX-License-Identifier: MIT
#include "responder.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "header.h"
#include "reply_layouts.h"

namespace devsim {

namespace {

// Each request passes checks that end in a reason for the log or in a walk over all devices, where
// every addressed one adds its answers. Sizes are checked before the bytes they cover are read.
// AnswerAs then bends the regular reply by the faults the device has for that command; nothing is
// sent here, the answers carry their delay to the caller.
constexpr Mac kNoMac{};

Mac MacOf(std::span<const std::uint8_t> request) {
  Mac mac;
  std::copy_n(request.begin() + kMacOffset, mac.size(), mac.begin());
  return mac;
}

// A discovery with no MAC is for everyone; anything else is for the device it names.
bool IsFor(const Device& device, std::uint16_t command, const Mac& mac) {
  return (command == kDiscover && mac == kNoMac) || mac == device.mac;
}

// The address the device's IP text names, read as strictly as inet_pton(3) reads it.
std::optional<in_addr> OwnAddress(const Device& device) {
  const Bytes& field = device[Field::IpAddress];
  const std::string text(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address;
}

bool IsAnswered(std::uint16_t command) {
  return std::find(kAnsweredCommands.begin(), kAnsweredCommands.end(), command) !=
         kAnsweredCommands.end();
}

}  // namespace

Responder::Responder(std::vector<Device> devices) : devices_(std::move(devices)) {}

Handling Responder::Handle(std::span<const std::uint8_t> request,
                           std::chrono::milliseconds sinceStart) {
  if (request.size() < kHeaderSize) return {{}, "short-header"};
  const std::uint16_t command = GetU16(request, kCommandOffset);
  if (!IsAnswered(command)) return {{}, "unknown-command"};
  if (command == kSetNetworkInfo && request.size() < SettingsRequestSize()) {
    return {{}, "short-settings"};
  }
  const Mac mac = MacOf(request);
  Handling handling;
  bool addressed = false;
  bool absent = false;
  for (Device& device : devices_) {
    if (!IsFor(device, command, mac)) continue;
    if (!device.PresentAt(sinceStart)) {
      absent = true;
      continue;
    }
    addressed = true;
    AnswerAs(device, command, request, handling);
  }
  if (!addressed) handling.ignored = absent ? "absent" : "unknown-mac";
  return handling;
}

void Responder::AnswerAs(Device& device, std::uint16_t command,
                         std::span<const std::uint8_t> request, Handling& handling) {
  std::vector<Answer>& answers = handling.answers;
  const auto found = device.faults.find(command);
  const CommandFaults faults = found == device.faults.end() ? CommandFaults{} : found->second;
  if (faults.silent) return;
  if (command == kSetNetworkInfo && faults.status == 0) {
    StoreSettings(request, device);
    handling.updated.push_back(device.mac);
  }

  const Bytes reply = BuildReply(device, command, faults.status);
  // A settings update takes effect at once: its reply comes from the new address.
  const std::optional<in_addr> from = device.sendsFrom ? device.sendsFrom : OwnAddress(device);
  if (faults.strayCommand || faults.strayMac) {
    Bytes stray = reply;
    if (faults.strayCommand) PutU16(stray, kCommandOffset, *faults.strayCommand);
    if (faults.strayMac) {
      std::copy(faults.strayMac->begin(), faults.strayMac->end(), stray.begin() + kMacOffset);
    }
    answers.push_back({faults.delay, std::move(stray), from});
  }
  Bytes sent = reply;
  if (faults.length) sent.resize(*faults.length, 0);
  answers.push_back({faults.delay, sent, from});
  if (faults.twice) answers.push_back({faults.delay, std::move(sent), from});
}

}  // namespace devsim
