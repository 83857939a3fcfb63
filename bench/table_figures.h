// SPDX-License-Identifier: MIT
#pragma once

#include "bench/figures.h"

// The device table over 100,000 listed devices: sorting by a column and filtering, through
// the table's own model, against a plain QSortFilterProxyModel over a model that holds the
// same texts.
Figures MeasureTableSortFilter();
