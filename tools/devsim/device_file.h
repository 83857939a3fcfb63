// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "device.h"

namespace devsim {

// A devices file that cannot be used; the message names the device and the field.
class DeviceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the devices of a JSON file: {"devices": [{"mac": "00:11:22:33:44:55", ...}, ...]}.
// Throws DeviceFileError for a file that is unreadable, malformed, or holds a value no
// device could send (a text longer than its field, a MAC that is not six octets, ...).
std::vector<Device> ReadDevicesFile(const std::string& path);

}  // namespace devsim
