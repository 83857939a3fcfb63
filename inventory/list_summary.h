// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "inventory/device_rows.h"

namespace veltrane {

// The line that ends the list's table: how many devices answered, each once, and
// which IP addresses several of them report, in the order of their first rows:
// "20 devices; all 20 report 192.168.0.90", "5 devices; 2 report 10.0.0.7, 2 report 10.0.0.9".
// A device listed twice (one MAC, one address) counts once; two devices that answer with one
// MAC from addresses of their own count as two.
std::string ListSummary(const RowSource& rows);

}  // namespace veltrane
