// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/forwarding_socket_layer.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_log.h"

namespace veltrane::e2e {

using Bytes = std::vector<std::uint8_t>;

// The real layer, keeping a copy of every request the tool sends and where it sent it.
class RecordingSockets final : public ForwardingSocketLayer {
 public:
  RecordingSockets() : ForwardingSocketLayer(real_) {}

  struct Sent {
    Bytes bytes;
    InterfaceIndex interfaceIndex;
  };
  std::vector<Sent> sent;

  std::vector<Bytes> SentBytes() const {
    std::vector<Bytes> bytes;
    for (const Sent& each : sent) bytes.push_back(each.bytes);
    return bytes;
  }

  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram, Ipv4Endpoint to,
              InterfaceIndex interfaceIndex) override {
    sent.push_back({Bytes(datagram.begin(), datagram.end()), interfaceIndex});
    return ForwardingSocketLayer::SendTo(socket, datagram, to, interfaceIndex);
  }

 private:
  PosixSocketLayer real_;
};

// What a simulator logged, once it has logged `count` datagrams or after a few seconds: the
// last request may reach a simulator after its neighbour has already answered.
inline std::vector<LoggedDatagram> Logged(const std::string& logPath, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<LoggedDatagram> datagrams;
  do {
    datagrams.clear();
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
      if (auto logged = ParseLogLine(line)) datagrams.push_back(std::move(*logged));
    }
    if (datagrams.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return datagrams;
}

inline std::vector<Bytes> BytesOf(const std::vector<LoggedDatagram>& logged) {
  std::vector<Bytes> bytes;
  for (const LoggedDatagram& datagram : logged) bytes.push_back(datagram.bytes);
  return bytes;
}

}  // namespace veltrane::e2e
