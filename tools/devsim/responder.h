// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device.h"

namespace devsim {

// A datagram to send back to the request's sender once `delay` has passed, from the address
// the answering device sends from: its sendsFrom, else its IP text as it is when it answers;
// nothing where that names no address.
struct Answer {
  std::chrono::milliseconds delay;
  Bytes bytes;
  std::optional<in_addr> from;
};

struct Handling {
  std::vector<Answer> answers;  // in the order they go out
  std::string_view ignored;     // why nobody answered, when the request was not understood
  std::vector<Mac> updated{};   // each device that took the settings the request carried
};

// The simulated devices: decides who answers a request and what they send, and carries out
// settings updates so later replies report the new values.
class Responder {
 public:
  explicit Responder(std::vector<Device> devices);

  // Answers as the devices present `sinceStart` after the simulator started.
  Handling Handle(std::span<const std::uint8_t> request, std::chrono::milliseconds sinceStart);

  std::size_t deviceCount() const { return devices_.size(); }

 private:
  void AnswerAs(Device& device, std::uint16_t command, std::span<const std::uint8_t> request,
                Handling& handling);

  std::vector<Device> devices_;
};

}  // namespace devsim
