// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "inventory/address_pool.h"

namespace veltrane {

// The state `provision` keeps between runs: the pool's assignments, a line each,
//   # veltrane-cli provision: pool addresses given, MAC and address
//   02:4e:56:00:40:01 10.0.0.10
std::string StateText(const std::vector<PoolAssignment>& assignments);

// Reads what StateText wrote: lines starting with '#' are comments, every other one is a MAC
// address and a dotted quad apart by one blank, each MAC and each address once. Why not, for
// any other text, naming the line.
std::variant<std::vector<PoolAssignment>, std::string> ReadState(std::string_view text);

}  // namespace veltrane
