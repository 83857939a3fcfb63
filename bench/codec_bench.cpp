// SPDX-License-Identifier: MIT
// Cost of building each request and reading each reply form, in nanoseconds, beside the
// least each does: the datagram's bytes copied (into a zero-filled buffer for a request).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "inventory/details_replies.h"
#include "inventory/discovery_reply.h"
#include "protocol/datagram.h"

namespace veltrane {
namespace {

// Google Benchmark cases that register themselves through the BENCHMARK macro, for whichever
// program links them to run. Each prepares its input before the timed loop and hands the result to
// DoNotOptimize, so the compiler cannot drop the work. The last two cases are the baselines, run
// at several sizes. The table in bench/codec_figures.cpp finds cases by name, such as
// "CopyBytes/88", and skips a pair it cannot find, so a renamed case or a changed size loses its
// figure.
const MacAddress kMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

std::vector<std::uint8_t> Datagram(std::size_t size, std::uint8_t command,
                                   std::initializer_list<std::pair<std::size_t, std::string_view>> texts) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = command;
  std::copy(kMac.begin(), kMac.end(), bytes.begin() + 6);
  for (const auto& [offset, text] : texts) std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

void BuildDiscoveryRequest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Request(CMD_DISCOVER, MacAddress{}));
}
BENCHMARK(BuildDiscoveryRequest);

void BuildSetNetworkInfoRequest(benchmark::State& state) {
  // With the 12-byte header this makes 88 bytes, the size of its baseline, ZeroedCopy/88.
  const std::array<std::uint8_t, 76> payload{};
  for (auto _ : state) benchmark::DoNotOptimize(Request(CMD_SET_NETWORK_INFO, kMac, payload));
}
BENCHMARK(BuildSetNetworkInfoRequest);

void ReadReplyHeader(benchmark::State& state) {
  const auto datagram = Datagram(88, 18, {});
  for (auto _ : state) benchmark::DoNotOptimize(ReadReply(datagram));
}
BENCHMARK(ReadReplyHeader);

void ReadDiscoveryFirstForm(benchmark::State& state) {
  const auto datagram = Datagram(53, 0, {{12, "0101"}, {16, "Storage-01"}, {32, "192.168.1.20"}});
  for (auto _ : state) benchmark::DoNotOptimize(ReadDiscoveryReply(datagram));
}
BENCHMARK(ReadDiscoveryFirstForm);

void ReadDiscoverySecondForm(benchmark::State& state) {
  auto datagram = Datagram(53, 0, {{12, "0202"}, {16, "Storage-02"}, {32, "192.168.1.21"}});
  // Set after the texts are placed, since Datagram fills in only the command, the MAC address and
  // texts.
  datagram[51] = 3;
  for (auto _ : state) benchmark::DoNotOptimize(ReadDiscoveryReply(datagram));
}
BENCHMARK(ReadDiscoverySecondForm);

void ReadSystemInfoReply(benchmark::State& state) {
  const auto datagram = Datagram(116, 16, {{12, "0101"}, {16, "V2.1"}, {21, "Storage"}, {37, "Office"}});
  // Made once outside the loop, so constructing a record is not timed; each pass writes into the
  // same one.
  DeviceRecord record;
  for (auto _ : state) {
    kSystemInfoReply.CopyInto(datagram, record);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(ReadSystemInfoReply);

void ReadNetworkInfoReply(benchmark::State& state) {
  const auto datagram = Datagram(88, 18, {{13, "192.168.1.20"}, {28, "255.255.255.0"}, {43, "192.168.1.1"}});
  DeviceRecord record;
  for (auto _ : state) {
    kNetworkInfoReply.CopyInto(datagram, record);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(ReadNetworkInfoReply);

// A reply's bytes copied into a record's worth of memory.
void CopyBytes(benchmark::State& state) {
  const std::vector<std::uint8_t> from(static_cast<std::size_t>(state.range(0)), 1);
  std::array<std::uint8_t, sizeof(DeviceRecord)> record{};
  for (auto _ : state) {
    // The smaller size wins, so a datagram longer than a DeviceRecord does not run past the array.
    std::memcpy(record.data(), from.data(), std::min(from.size(), record.size()));
    benchmark::DoNotOptimize(record);
  }
}
// The sizes of the replies read above: the header alone, discovery, network information and system
// information.
BENCHMARK(CopyBytes)->Arg(HEADER_SIZE)->Arg(53)->Arg(88)->Arg(116);

// A request's bytes copied into a zero-filled buffer of the largest datagram.
void ZeroedCopy(benchmark::State& state) {
  const std::vector<std::uint8_t> from(static_cast<std::size_t>(state.range(0)), 1);
  for (auto _ : state) {
    // Declared inside the loop so that zeroing the buffer is paid for in each pass. The sizes
    // given below must not exceed MAX_DATAGRAM_SIZE.
    std::array<std::uint8_t, MAX_DATAGRAM_SIZE> buffer{};
    std::memcpy(buffer.data(), from.data(), from.size());
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(ZeroedCopy)->Arg(HEADER_SIZE)->Arg(HEADER_SIZE + 76);

}  // namespace
}  // namespace veltrane

