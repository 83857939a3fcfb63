// SPDX-License-Identifier: MIT
#include "responder.h"

#include <algorithm>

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

bool IsAnswered(std::uint16_t command) {
  return std::find(kAnsweredCommands.begin(), kAnsweredCommands.end(), command) !=
         kAnsweredCommands.end();
}

}  // namespace

Responder::Responder(std::vector<Device> devices) : devices_(std::move(devices)) {}

Handling Responder::Handle(std::span<const std::uint8_t> request) {
  if (request.size() < kHeaderSize) return {{}, "short-header"};
  const std::uint16_t command = GetU16(request, kCommandOffset);
  if (!IsAnswered(command)) return {{}, "unknown-command"};
  if (command == kSetNetworkInfo && request.size() < SettingsRequestSize()) {
    return {{}, "short-settings"};
  }
  const Mac mac = MacOf(request);
  Handling handling;
  bool addressed = false;
  for (Device& device : devices_) {
    if (!IsFor(device, command, mac)) continue;
    // Set before answering, so a device that stays silent by its faults is not logged as an
    // unknown MAC. A discovery for everyone ends as "unknown-mac" only when there are no devices.
    addressed = true;
    AnswerAs(device, command, request, handling.answers);
  }
  if (!addressed) handling.ignored = "unknown-mac";
  return handling;
}

void Responder::AnswerAs(Device& device, std::uint16_t command,
                         std::span<const std::uint8_t> request, std::vector<Answer>& answers) {
  const auto found = device.faults.find(command);
  const CommandFaults faults = found == device.faults.end() ? CommandFaults{} : found->second;
  if (faults.silent) return;
  // A device that reports a nonzero status keeps its old settings, as does a silent one, which has
  // returned above.
  if (command == kSetNetworkInfo && faults.status == 0) StoreSettings(request, device);

  const Bytes reply = BuildReply(device, command, faults.status);
  if (faults.strayCommand || faults.strayMac) {
    Bytes stray = reply;
    if (faults.strayCommand) PutU16(stray, kCommandOffset, *faults.strayCommand);
    if (faults.strayMac) {
      std::copy(faults.strayMac->begin(), faults.strayMac->end(), stray.begin() + kMacOffset);
    }
    // Queued ahead of the real reply with the same delay, so it goes out first. One stray carries
    // both the wrong command and the wrong MAC when both are set.
    answers.push_back({faults.delay, std::move(stray)});
  }
  Bytes sent = reply;
  // Cuts the reply or pads it with zeros after the header was written, so the length in the header
  // still tells the original payload: a 12-byte reply stretched to 20 keeps stating 0.
  if (faults.length) sent.resize(*faults.length, 0);
  answers.push_back({faults.delay, sent});
  if (faults.twice) answers.push_back({faults.delay, std::move(sent)});
}

}  // namespace devsim
