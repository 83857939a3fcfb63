// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace devsim {

using Bytes = std::vector<std::uint8_t>;
using Mac = std::array<std::uint8_t, 6>;

// Commands a device answers.
inline constexpr std::uint16_t kDiscover = 0;
inline constexpr std::uint16_t kGetSystemInfo = 16;
inline constexpr std::uint16_t kGetNetworkInfo = 18;
inline constexpr std::uint16_t kSetNetworkInfo = 19;
inline constexpr std::array<std::uint16_t, 4> kAnsweredCommands = {
    kDiscover, kGetSystemInfo, kGetNetworkInfo, kSetNetworkInfo};

// Every value a device puts into its replies, each held as the exact bytes it puts on the
// wire (texts zero-padded, numbers little-endian), so a reply is a copy of fields to offsets.
enum class Field : std::size_t {
  Tag,
  Name,
  IpAddress,
  WebPort,
  WebScheme,
  FormNumber,
  Firmware,
  Flag,
  Description,
  Date,
  Time,
  TimeZone,
  Protocol,
  SubnetMask,
  Gateway,
  PrimaryDns,
  SecondaryDns,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::SecondaryDns) + 1;

inline constexpr std::array<std::size_t, kFieldCount> kFieldWidth = {
    4,   // Tag
    16,  // Name
    15,  // IpAddress
    2,   // WebPort
    1,   // WebScheme
    2,   // FormNumber
    4,   // Firmware
    1,   // Flag
    64,  // Description
    8,   // Date
    6,   // Time
    1,   // TimeZone
    1,   // Protocol
    15,  // SubnetMask
    15,  // Gateway
    15,  // PrimaryDns
    15,  // SecondaryDns
};

constexpr std::size_t WidthOf(Field field) { return kFieldWidth[static_cast<std::size_t>(field)]; }

// How a device misbehaves when it answers one command.
struct CommandFaults {
  bool silent = false;                        // no answer at all
  std::chrono::milliseconds delay{0};         // before the answer goes out
  bool twice = false;                         // the answer goes out two times
  std::uint16_t status = 0;                   // in the reply header; for a set, non-zero refuses it
  std::optional<std::uint16_t> strayCommand;  // a copy with this command goes out first
  std::optional<Mac> strayMac;                // a copy with this MAC goes out first
  std::optional<std::size_t> length;          // the answer cut or zero-padded to this size
};

// Discovery reply layouts: the first form ends at the web port, the second adds the web
// scheme and the form number.
enum class Form { First, Second };

inline constexpr std::string_view kFirstFormTag = "0101";
// What a second-form device sends unless told otherwise: any tag but the first form's.
inline constexpr std::string_view kSecondFormTag = "0102";
inline constexpr unsigned kSecondFormNumber = 3;
inline constexpr unsigned kDefaultWebPort = 80;

struct Device {
  // A first-form device on web port 80; every other field zero.
  Device() {
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i].assign(kFieldWidth[i], 0);
    SetForm(Form::First);
    SetNumber(Field::WebPort, kDefaultWebPort);
    SetNumber(Field::FormNumber, kSecondFormNumber);
  }

  // Also sets the tag that goes with the form.
  void SetForm(Form newForm) {
    form = newForm;
    SetText(Field::Tag, form == Form::First ? kFirstFormTag : kSecondFormTag);
  }

  Bytes& operator[](Field field) { return fields[static_cast<std::size_t>(field)]; }
  const Bytes& operator[](Field field) const { return fields[static_cast<std::size_t>(field)]; }

  // `text` must fit the field; the rest of the field stays zero.
  void SetText(Field field, std::string_view text) {
    Bytes& bytes = (*this)[field];
    std::fill(bytes.begin(), bytes.end(), 0);
    std::copy(text.begin(), text.end(), bytes.begin());
  }
  // `value` must fit the field's width; written little-endian.
  void SetNumber(Field field, unsigned value) {
    for (std::uint8_t& byte : (*this)[field]) {
      byte = static_cast<std::uint8_t>(value & 0xFF);
      value >>= 8;
    }
  }

  Mac mac{};
  Form form = Form::First;
  std::array<Bytes, kFieldCount> fields;
  std::map<std::uint16_t, CommandFaults> faults;
  // Takes TCP connections on its IP address and web port, a loopback address only.
  bool webListen = false;
  // Answers from this address rather than from its IP address: a responder that names
  // another host in its replies.
  std::optional<in_addr> sendsFrom;
  // While the simulator runs, the device is there from `appearAt` after its start until
  // `leaveAt`: a device plugged in, or unplugged, while a tool watches.
  std::chrono::milliseconds appearAt{0};
  std::optional<std::chrono::milliseconds> leaveAt;

  bool PresentAt(std::chrono::milliseconds sinceStart) const {
    return sinceStart >= appearAt && (!leaveAt || sinceStart < *leaveAt);
  }
};

}  // namespace devsim
