// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// veltrane-cli provision of 1,000 devices that appear at once, as a whole program.
Figures MeasureProvision();
