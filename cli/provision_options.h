// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "cli/option_table.h"

namespace veltrane::cli {

// The options of `provision` alone: the pool, and the files it keeps.
std::vector<OptionRecord> ProvisionOptionRows();

}  // namespace veltrane::cli
