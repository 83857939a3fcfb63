// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// veltrane-cli's commands over many devices, each run as a whole program.

// `list --details` of 1,000 devices.
Figures MeasureListDetails();
// `apply` of plans that renumber 10, 100 and 1,000 devices.
Figures MeasureApplySizes();
// `watch` of 10,000 and 100,000 devices.
Figures MeasureWatchSizes();
