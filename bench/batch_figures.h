// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// veltrane-cli's commands over many devices, each run as a whole program: `list --details`
// of 1,000 devices, `apply` of a plan that renumbers devices, `watch` of 10,000 devices.
Figures MeasureBatchCommands();
