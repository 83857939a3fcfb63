// SPDX-License-Identifier: MIT
#include "inventory/seconds_text.h"

namespace veltrane {

// Writes the whole seconds, then any remainder as decimals.
std::string Seconds(std::chrono::milliseconds span) {
  const auto milliseconds = span.count();
  std::string text = std::to_string(milliseconds / 1000);
  if (const auto fraction = milliseconds % 1000; fraction != 0) {
    // Adding 1000 keeps the leading zeros: 1050 ms leaves 50, which becomes "1050", "050" and,
    // trimmed, "05", giving "1.05".
    std::string decimals = std::to_string(1000 + fraction).substr(1);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "." + decimals;
  }
  return text;
}

}  // namespace veltrane
