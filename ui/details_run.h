// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "inventory/device_rows.h"
#include "inventory/tool_context.h"

namespace veltrane::ui {

// How a run of details queries ended.
struct DetailsRunEnd {
  std::size_t asked = 0;       // devices asked
  std::size_t unanswered = 0;  // of them, those whose row has no details
  bool stopped = false;        // `goOn` ended it before the last device
};

// Asks the listed devices at `indexes`, in that order and one at a time, for their details
// (the same query as `list --details`); `answered(index, row)` takes each device's row as it
// comes. Between two devices every waiting event runs, the user's input too, so that the
// window answers and a Cancel is seen: `goOn(asked)` says whether to ask the next. The caller
// holds the window's operation guard throughout, so nothing else starts meanwhile. A silent
// device is counted, not told in a box of its own: its row says it.
DetailsRunEnd RunDetails(veltrane::ToolContext& tool, std::span<const std::size_t> indexes,
                         const std::function<void(std::size_t, veltrane::DeviceRow)>& answered,
                         const std::function<bool(std::size_t)>& goOn);

}  // namespace veltrane::ui
