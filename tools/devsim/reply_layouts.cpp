// SPDX-License-Identifier: MIT
#include "reply_layouts.h"

#include <algorithm>

namespace devsim {

namespace {

using enum Field;

// Reply datagrams are built from tables that place device fields at fixed offsets counted from the
// start of the datagram, header included. BuildReply picks a table by command, and for discovery
// by the device's form, sizes the datagram from it and copies the fields in. StoreSettings walks
// the network-info table the other way, from request to device, so a change to that table moves
// both.
constexpr Placement kFirstFormDiscovery[] = {
    {12, Tag},
    {16, Name},
    {32, IpAddress},
    {48, WebPort},
};
constexpr Placement kSecondFormDiscovery[] = {
    {12, Tag}, {16, Name}, {32, IpAddress}, {48, WebPort}, {50, WebScheme}, {51, FormNumber},
};
constexpr Placement kSystemInfo[] = {
    {12, Tag},         {16, Firmware}, {20, Flag},  {21, Name},
    {37, Description}, {101, Date},    {109, Time}, {115, TimeZone},
};
// Also the layout of a settings request, which hands the same values back.
constexpr Placement kNetworkInfo[] = {
    {12, Protocol}, {13, IpAddress},  {28, SubnetMask},
    {43, Gateway},  {58, PrimaryDns}, {73, SecondaryDns},
};
// A settings reply is the bare header.
constexpr std::span<const Placement> kHeaderOnly{};

// Takes the furthest field end, so the order of a table does not matter; an empty layout gives the
// 12 header bytes.
std::size_t SizeOf(std::span<const Placement> layout) {
  std::size_t size = kHeaderSize;
  for (const Placement& p : layout) size = std::max(size, p.offset + WidthOf(p.field));
  return size;
}

std::span<const Placement> LayoutFor(const Device& device, std::uint16_t command) {
  switch (command) {
    case kDiscover:
      // The two tables differ in length, so without the explicit spans they would decay to
      // pointers and lose their sizes.
      return device.form == Form::First ? std::span<const Placement>(kFirstFormDiscovery)
                                        : std::span<const Placement>(kSecondFormDiscovery);
    case kGetSystemInfo:
      return kSystemInfo;
    case kGetNetworkInfo:
      return kNetworkInfo;
    default:
      return kHeaderOnly;
  }
}

}  // namespace

Bytes BuildReply(const Device& device, std::uint16_t command, std::uint16_t status) {
  const std::span<const Placement> layout = LayoutFor(device, command);
  Bytes datagram(SizeOf(layout), 0);
  PutU16(datagram, kCommandOffset, command);
  PutU16(datagram, kStatusOffset, status);
  // Counts the payload only: a settings reply of 12 bytes states 0.
  PutU16(datagram, kLengthOffset, static_cast<std::uint16_t>(datagram.size() - kHeaderSize));
  std::copy(device.mac.begin(), device.mac.end(), datagram.begin() + kMacOffset);
  for (const Placement& p : layout) {
    // The datagram reserves WidthOf bytes for a field, so the stored bytes must not be longer than
    // that.
    std::copy(device[p.field].begin(), device[p.field].end(), datagram.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  return datagram;
}

std::size_t SettingsRequestSize() { return SizeOf(kNetworkInfo); }

void StoreSettings(std::span<const std::uint8_t> request, Device& device) {
  for (const Placement& p : kNetworkInfo) {
    // The request must hold at least SettingsRequestSize() bytes, which Responder::Handle checks
    // first. The copy overwrites in place, so the device's field must already have its full width.
    const auto source = request.subspan(p.offset, WidthOf(p.field));
    std::copy(source.begin(), source.end(), device[p.field].begin());
  }
}

}  // namespace devsim
