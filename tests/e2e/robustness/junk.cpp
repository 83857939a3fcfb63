// SPDX-License-Identifier: MIT
#include "tests/e2e/robustness/junk.h"

#include <algorithm>
#include <string_view>

namespace veltrane::robustness {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kLargestAccepted = 1024;
constexpr std::size_t kSystemInfoLength = 116;
constexpr std::size_t kNetworkInfoLength = 88;
constexpr std::size_t kFirstFormLength = 50;
constexpr std::size_t kSecondFormLength = 53;
constexpr std::uint16_t kSystemInfo = 16;
constexpr std::uint16_t kNetworkInfo = 18;
constexpr std::uint16_t kSetNetworkInfo = 19;
constexpr std::string_view kFirstFormTag = "0101";

std::uint16_t U16At(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutText(Bytes& bytes, std::size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutMac(Bytes& bytes, const MacAddress& mac) {
  std::copy(mac.begin(), mac.end(), bytes.begin() + 6);
}

// What a reply from a stranger says, so that a panel showing any of it stands out. Written
// at each reply's offsets; a datagram cut short keeps what fits.
void PutStrangerSystemInfo(Bytes& bytes) {
  const std::pair<std::size_t, std::string_view> fields[] = {
      {12, "0101"}, {16, "6.66"}, {21, "Stranger"}, {37, "not a device of ours"},
      {101, "19700101"}, {109, "000000"}};
  for (const auto& [offset, text] : fields) {
    if (offset + text.size() <= bytes.size()) PutText(bytes, offset, text);
  }
}

void PutStrangerNetworkInfo(Bytes& bytes) {
  if (bytes.size() > 12) bytes[12] = 1;  // DHCP
  const std::pair<std::size_t, std::string_view> fields[] = {
      {13, "10.66.66.66"}, {28, "255.0.0.0"}, {43, "10.66.66.1"}, {58, "10.66.66.2"},
      {73, "10.66.66.3"}};
  for (const auto& [offset, text] : fields) {
    if (offset + text.size() <= bytes.size()) PutText(bytes, offset, text);
  }
}

}  // namespace

JunkMaker::JunkMaker(std::vector<MacAddress> realMacs, std::uint32_t seed)
    : realMacs_(std::move(realMacs)), random_(seed) {}

void JunkMaker::Next(Bytes& out) {
  using Kind = void (JunkMaker::*)(Bytes&);
  static constexpr Kind kKinds[] = {&JunkMaker::Noise, &JunkMaker::AnyHeader,
                                    &JunkMaker::ReplyFromStranger,
                                    &JunkMaker::NearMissOfAwaitedReply,
                                    &JunkMaker::NearMissOfDiscoveryReply};
  // Random bytes may, very rarely, make a real reply; those are drawn again.
  do {
    (this->*kKinds[Length(0, std::size(kKinds) - 1)])(out);
  } while (Acceptable(out));
}

bool JunkMaker::Acceptable(const Bytes& datagram) const {
  if (datagram.size() < kHeaderSize || datagram.size() > kLargestAccepted) return false;
  const std::uint16_t command = U16At(datagram, 0);
  if (command == 0) {
    const bool firstTag =
        datagram.size() >= 12 + kFirstFormTag.size() &&
        std::equal(kFirstFormTag.begin(), kFirstFormTag.end(), datagram.begin() + 12);
    return firstTag ? datagram.size() >= kFirstFormLength
                    : datagram.size() >= kSecondFormLength && U16At(datagram, 51) == 3;
  }
  MacAddress mac;
  std::copy_n(datagram.begin() + 6, mac.size(), mac.begin());
  if (std::find(realMacs_.begin(), realMacs_.end(), mac) == realMacs_.end()) return false;
  return (command == kSystemInfo && datagram.size() >= kSystemInfoLength) ||
         (command == kNetworkInfo && datagram.size() >= kNetworkInfoLength) ||
         command == kSetNetworkInfo;
}

std::size_t JunkMaker::Length(std::size_t shortest, std::size_t longest) {
  return std::uniform_int_distribution<std::size_t>(shortest, longest)(random_);
}

MacAddress JunkMaker::StrangerMac() {
  MacAddress mac;
  do {
    for (std::uint8_t& octet : mac) octet = static_cast<std::uint8_t>(random_());
  } while (std::find(realMacs_.begin(), realMacs_.end(), mac) != realMacs_.end());
  return mac;
}

void JunkMaker::RandomBytes(Bytes& out, std::size_t from) {
  for (std::size_t i = from; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(random_());
}

// Any bytes at all, of any length up to the longest.
void JunkMaker::Noise(Bytes& out) {
  out.resize(Length(0, kLongestJunk));
  RandomBytes(out, 0);
}

// A header with a command of the protocol or any other, a stranger's MAC, any payload:
// requests of other tools, replies of devices of other kinds.
void JunkMaker::AnyHeader(Bytes& out) {
  static constexpr std::uint16_t kCommands[] = {0, 16, 18, 19, 33, 0xFFFF};
  out.resize(Length(kHeaderSize, kLongestJunk));
  RandomBytes(out, 0);
  const std::size_t pick = Length(0, std::size(kCommands));  // one past the end: any command
  if (pick < std::size(kCommands)) PutU16(out, 0, kCommands[pick]);
  PutMac(out, StrangerMac());
}

// A well-formed reply to a details or settings request, from another device. Settings
// replies carry a refusal, so taking one would show a failure that did not happen.
void JunkMaker::ReplyFromStranger(Bytes& out) {
  static constexpr std::uint16_t kCommands[] = {kSystemInfo, kNetworkInfo, kSetNetworkInfo};
  const std::uint16_t command = kCommands[Length(0, std::size(kCommands) - 1)];
  out.assign(command == kSystemInfo    ? kSystemInfoLength
             : command == kNetworkInfo ? kNetworkInfoLength
                                       : kHeaderSize,
             0);
  PutU16(out, 0, command);
  PutMac(out, StrangerMac());
  if (command == kSystemInfo) PutStrangerSystemInfo(out);
  if (command == kNetworkInfo) PutStrangerNetworkInfo(out);
  if (command == kSetNetworkInfo) PutU16(out, 2, 1);
}

// The reply a real device would send, but too short for what is read from it, or longer
// than the tool accepts; its content is a stranger's.
void JunkMaker::NearMissOfAwaitedReply(Bytes& out) {
  static constexpr std::pair<std::uint16_t, std::size_t> kShortOf[] = {
      {kSystemInfo, kSystemInfoLength}, {kNetworkInfo, kNetworkInfoLength},
      {kSetNetworkInfo, kHeaderSize}};
  const auto [command, needed] = kShortOf[Length(0, std::size(kShortOf) - 1)];
  const bool oversize = Length(0, 1) == 1;
  out.assign(oversize ? Length(kLargestAccepted + 1, kLongestJunk) : Length(2, needed - 1), 0);
  PutU16(out, 0, command);
  if (out.size() >= 4) PutU16(out, 2, 1);  // a refusal, should a settings reply be taken
  if (out.size() >= kHeaderSize) PutMac(out, realMacs_[Length(0, realMacs_.size() - 1)]);
  if (command == kSystemInfo) PutStrangerSystemInfo(out);
  if (command == kNetworkInfo) PutStrangerNetworkInfo(out);
}

// Command 0 but neither form: a form cut short, longer than the tool accepts, or another
// tag without the second form's number. Fields are written as far as the datagram holds them.
void JunkMaker::NearMissOfDiscoveryReply(Bytes& out) {
  struct Miss {
    std::size_t shortest, longest;
    std::string_view tag;
    std::uint8_t formNumber;
  };
  static constexpr Miss kMisses[] = {
      {16, kFirstFormLength - 1, kFirstFormTag, 0},
      {kLargestAccepted + 1, kLongestJunk, kFirstFormTag, 3},
      {16, kSecondFormLength - 1, "0102", 3},
      {kSecondFormLength, kLongestJunk, "0102", 4},
      {kLargestAccepted + 1, kLongestJunk, "0102", 3},
  };
  const Miss& miss = kMisses[Length(0, std::size(kMisses) - 1)];
  out.assign(Length(miss.shortest, miss.longest), 0);
  PutMac(out, StrangerMac());
  PutText(out, 12, miss.tag);
  if (out.size() >= 32) PutText(out, 16, "Stranger");
  if (out.size() > 51) out[51] = miss.formNumber;
}

}  // namespace veltrane::robustness
