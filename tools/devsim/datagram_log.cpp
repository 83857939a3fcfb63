// SPDX-License-Identifier: MIT
#include "datagram_log.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace devsim {

namespace {

// Appends one text line for a datagram to a file that the constructor opens, emptying it first,
// and the destructor closes. An empty path leaves the file pointer null, which turns Write into a
// no-op.
std::string AddressText(in_addr address) {
  char text[INET_ADDRSTRLEN];
  return ::inet_ntop(AF_INET, &address, text, sizeof text);
}

}  // namespace

DatagramLog::DatagramLog(const std::string& path) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write the log " + path + ": " + std::strerror(errno));
  }
}

DatagramLog::~DatagramLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void DatagramLog::Write(const Received& datagram, std::string_view ignored,
                        const std::vector<Mac>& updated) {
  if (file_ == nullptr) return;
  std::string line = "from=" + AddressText(datagram.from.sin_addr) + ":" +
                     std::to_string(ntohs(datagram.from.sin_port)) +
                     " to=" + AddressText(datagram.to) + " bytes=";
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::uint8_t byte : datagram.bytes) {
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
  }
  if (!ignored.empty()) line += " ignored=" + std::string(ignored);
  for (std::size_t i = 0; i < updated.size(); ++i) {
    line += i == 0 ? " updated=" : ",";
    for (std::size_t octet = 0; octet < updated[i].size(); ++octet) {
      if (octet > 0) line += ':';
      line += kHex[updated[i][octet] >> 4];
      line += kHex[updated[i][octet] & 0xF];
    }
  }
  line += '\n';
  std::fputs(line.c_str(), file_);
  std::fflush(file_);
}

}  // namespace devsim
