// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// veltrane-cli as a whole program, started and reaped like a script does: `list` against
// 10,000 simulated devices, and `list --expect 1` from the one device's reply to the exit.
Figures MeasureCliProgram();
