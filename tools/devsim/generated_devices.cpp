// SPDX-License-Identifier: MIT
#include "generated_devices.h"

#include <cstdio>
#include <string>

namespace devsim {

namespace {

// Builds a list of made-up devices whose values follow from their position alone, so the same
// count gives the same list. Each device's number, counted from 1, goes into its MAC, name,
// address and description. Number 300 (0x012C), for example, gets a MAC ending in 00:01:2c and the
// address 10.0.1.44.
std::string Numbered(const char* format, std::size_t number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// 10.0.0.0/8 holds every count allowed; the host part is the device's number from 1.
std::string AddressOf(std::size_t number) {
  return "10." + std::to_string((number >> 16) & 0xFF) + "." +
         std::to_string((number >> 8) & 0xFF) + "." + std::to_string(number & 0xFF);
}

}  // namespace

std::vector<Device> GenerateDevices(std::size_t count) {
  std::vector<Device> devices(count);
  for (std::size_t i = 0; i < count; ++i) {
    Device& device = devices[i];
    const std::size_t number = i + 1;
    // A locally administered unicast prefix, so no real maker's MAC is ever used.
    device.mac = {0x02,
                  0x56,
                  0x00,
                  static_cast<std::uint8_t>(number >> 16),
                  static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number)};
    // Alternates the two reply layouts: odd numbers get the first form, even numbers the second.
    device.SetForm(i % 2 == 0 ? Form::First : Form::Second);
    // The name field holds 16 bytes and the fixed part takes 10, so numbers up to 999999 fit.
    device.SetText(Field::Name, Numbered("Simulated %05zu", number));
    device.SetText(Field::IpAddress, AddressOf(number));
    device.SetText(Field::Firmware, "1.00");
    device.SetText(Field::Description, Numbered("Generated device %zu", number));
    device.SetText(Field::Date, "20240101");
    device.SetText(Field::Time, "120000");
    device.SetText(Field::SubnetMask, "255.0.0.0");
    device.SetText(Field::Gateway, "10.0.0.254");
    device.SetText(Field::PrimaryDns, "10.0.0.254");
  }
  return devices;
}

}  // namespace devsim
