// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tests/fuzz/fuzz_checks.h"

namespace veltrane::fuzz {

// The reply layouts written out again by hand from the protocol's byte tables, so a target's
// expectation never comes from the layouts the code reads with.
static_assert(std::is_standard_layout_v<DeviceRecord>, "fields are found with offsetof");

struct ReplyFields {
  std::uint16_t command;
  std::size_t length;  // the bytes the tool reads from it
  std::span<const FieldAt> fields;
};

inline constexpr FieldAt kSystemInfoFields[] = {
    {offsetof(DeviceRecord, deviceTag), 12, 4},     {offsetof(DeviceRecord, firmwareVersion), 16, 4},
    {offsetof(DeviceRecord, systemFlag), 20, 1},    {offsetof(DeviceRecord, name), 21, 16},
    {offsetof(DeviceRecord, description), 37, 64},  {offsetof(DeviceRecord, deviceDate), 101, 8},
    {offsetof(DeviceRecord, deviceTime), 109, 6},   {offsetof(DeviceRecord, timeZoneIndex), 115, 1},
};
inline constexpr ReplyFields kSystemInfoReplyFields{16, 116, kSystemInfoFields};

inline constexpr FieldAt kNetworkInfoFields[] = {
    {offsetof(DeviceRecord, protocol), 12, 1},    {offsetof(DeviceRecord, ipAddress), 13, 15},
    {offsetof(DeviceRecord, subnetMask), 28, 15}, {offsetof(DeviceRecord, gateway), 43, 15},
    {offsetof(DeviceRecord, primaryDns), 58, 15}, {offsetof(DeviceRecord, secondaryDns), 73, 15},
};
inline constexpr ReplyFields kNetworkInfoReplyFields{18, 88, kNetworkInfoFields};

// Discovery's byte fields; the web port at 48 is a number and is checked as one.
inline constexpr std::size_t kWebPortOffset = 48;
inline constexpr FieldAt kFirstFormFields[] = {
    {offsetof(DeviceRecord, mac), 6, 6},
    {offsetof(DeviceRecord, deviceTag), 12, 4},
    {offsetof(DeviceRecord, name), 16, 16},
    {offsetof(DeviceRecord, ipAddress), 32, 15},
};
inline constexpr ReplyFields kFirstFormReplyFields{0, 50, kFirstFormFields};
inline constexpr FieldAt kSecondFormFields[] = {
    {offsetof(DeviceRecord, mac), 6, 6},
    {offsetof(DeviceRecord, name), 16, 16},
    {offsetof(DeviceRecord, ipAddress), 32, 15},
    {offsetof(DeviceRecord, webScheme), 50, 1},
};
inline constexpr ReplyFields kSecondFormReplyFields{0, 53, kSecondFormFields};

}  // namespace veltrane::fuzz
