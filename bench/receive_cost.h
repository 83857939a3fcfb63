// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// The receive's own cost per datagram, the tool's socket layer against a raw batched
// receiver, each taking a burst of replies the kernel already holds.
Figures MeasureReceiveCost();
