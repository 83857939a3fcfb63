// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// From the user's selection of a device to its panels filled, the simulator answering at
// once, beside the same two round trips made by a raw socket, taken in turns in the same run.
Figures MeasureDetailsLatency();
