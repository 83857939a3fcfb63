// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// From the user's selection of a device to its panels filled, the simulator answering at
// once: the tool's waiting against a plain poll-and-sleep loop, in the same run.
Figures MeasureDetailsLatency();
