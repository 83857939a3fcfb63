// SPDX-License-Identifier: MIT
#include "inventory/discovery_reply.h"

#include <algorithm>
#include <string_view>

#include "inventory/record_layout.h"
#include "protocol/byte_order.h"
#include "protocol/datagram.h"

namespace veltrane {

namespace {

// The first form starts its payload with this tag; any other tag makes the second form,
// recognised by its form number.
constexpr std::string_view kFirstFormTag = "0101";
constexpr std::size_t kTagOffset = 12;
constexpr std::size_t kFormNumberOffset = 51;
constexpr std::uint16_t kSecondFormNumber = 3;
// The form number takes bytes 51 and 52, so a reply must hold at least 53 bytes before it can be
// read.
constexpr std::size_t kSecondFormLength = kFormNumberOffset + 2;

constexpr RecordLayout kFirstForm{
    At<&DeviceRecord::mac>{6},         At<&DeviceRecord::deviceTag>{12},
    At<&DeviceRecord::name>{16},       At<&DeviceRecord::ipAddress>{32},
    At<&DeviceRecord::webPort>{48},
};
// This form sets no deviceTag, so that field keeps the value a new record starts with. The scheme
// at 50 follows the two-byte port at 48.
constexpr RecordLayout kSecondForm{
    At<&DeviceRecord::mac>{6},       At<&DeviceRecord::name>{16},
    At<&DeviceRecord::ipAddress>{32}, At<&DeviceRecord::webPort>{48},
    At<&DeviceRecord::webScheme>{50},
};
// ReadDiscoveryReply checks the datagram against these lengths before it copies, so a field added
// to a layout must not reach past the length checked.
static_assert(kFirstForm.length() == 50);
static_assert(kSecondForm.length() <= kSecondFormLength);

// Tests the size first, because the comparison reads bytes 12 to 15. A datagram under 16 bytes
// counts as untagged.
bool HasFirstFormTag(std::span<const std::uint8_t> datagram) {
  return datagram.size() >= kTagOffset + kFirstFormTag.size() &&
         std::equal(kFirstFormTag.begin(), kFirstFormTag.end(), datagram.begin() + kTagOffset);
}

template <typename Layout>
std::unique_ptr<DeviceRecord> RecordFrom(const Layout& layout,
                                         std::span<const std::uint8_t> datagram) {
  auto record = std::make_unique<DeviceRecord>();
  layout.CopyInto(datagram, *record);
  return record;
}

}  // namespace

std::unique_ptr<DeviceRecord> ReadDiscoveryReply(std::span<const std::uint8_t> datagram) {
  const auto reply = ReadReply(datagram);
  if (!reply || reply->header.command != CMD_DISCOVER) return nullptr;
  // The tag decides first, whatever the form number says.
  if (HasFirstFormTag(datagram)) {
    // A tagged datagram under 50 bytes is dropped here and never tried as the second form.
    return datagram.size() >= kFirstForm.length() ? RecordFrom(kFirstForm, datagram) : nullptr;
  }
  // The size test must come first, since it guarantees the two bytes read next. They are
  // little-endian: 03 00 matches, 00 03 reads as 768 and does not.
  if (datagram.size() >= kSecondFormLength &&
      ReadU16Le(datagram, kFormNumberOffset) == kSecondFormNumber) {
    return RecordFrom(kSecondForm, datagram);
  }
  return nullptr;
}

}  // namespace veltrane
