// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "device.h"
#include "device_port.h"

namespace devsim {

// One line per received datagram, written at once so a reader sees it while we run:
//   from=127.0.0.1:40311 to=255.255.255.255 bytes=000000000000000000000000
// with " ignored=REASON" appended when no device could make sense of it, and
// " updated=MAC[,MAC...]" when devices took the settings it carried.
class DatagramLog {
 public:
  // No path: nothing is logged. Throws std::runtime_error when the file cannot be written.
  explicit DatagramLog(const std::string& path);
  ~DatagramLog();
  DatagramLog(const DatagramLog&) = delete;
  DatagramLog& operator=(const DatagramLog&) = delete;

  void Write(const Received& datagram, std::string_view ignored, const std::vector<Mac>& updated);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace devsim
