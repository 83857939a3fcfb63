// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// One discovery answered by N simulated devices as a burst, through the real window
// offscreen and the POSIX layer, with the tool's own receive buffer and with the one a stock
// kernel grants an ordinary user.
Figures MeasureDiscoveryScale();
