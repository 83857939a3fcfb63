// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// The codec's Google Benchmark cases, one figure each, in nanoseconds.
Figures MeasureCodec(int* argc, char** argv);
