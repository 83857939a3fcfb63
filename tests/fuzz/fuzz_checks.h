// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "inventory/device_record.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_window.h"

namespace veltrane::fuzz {

// The device every fuzz target talks to; the seed corpora carry the same MAC address.
inline constexpr MacAddress kDeviceMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};

// An invariant of a target. A failure ends the run as a crash, with the input kept.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// A 16-bit little-endian number, read here by hand rather than with the code under test.
inline std::uint16_t U16At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A record's memory, byte for byte: what "unchanged" is measured in.
using RecordBytes = std::array<std::uint8_t, sizeof(DeviceRecord)>;
RecordBytes BytesOf(const DeviceRecord& record);

// One record field that a datagram carries, byte for byte.
struct FieldAt {
  std::size_t inRecord;
  std::size_t inDatagram;
  std::size_t width;
};
// `record` with each field's bytes taken from `datagram`, which must hold them all.
RecordBytes WithFields(RecordBytes record, std::span<const FieldAt> fields,
                       std::span<const std::uint8_t> datagram);

// Every text field still ends in its zero byte.
bool AllTextFieldsTerminated(const DeviceRecord& record);

// Well-formed UTF-8 without control characters: all the window may be given.
bool IsPlainShownText(std::string_view text);
// Every row and field text the window was given, over the whole run, was plain.
void RequireOnlyPlainTextShown(const fakes::FakeWindow& window);

// Everything sent went to 255.255.255.255:1638 and was the discovery request or a request
// of the tool's to the device `mac`.
void RequireOnlyRequestsTo(const fakes::FakeSocketLayer& sockets, const MacAddress& mac);

}  // namespace veltrane::fuzz
