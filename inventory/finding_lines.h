// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "inventory/finding.h"

namespace veltrane {

// A finding of the check before anything is sent, and the row it is about.
struct RowFinding {
  std::size_t line = 0;  // the row's line in the plan; 0 for the one device of `set`
  Finding finding;
  bool forced = false;  // the row's own `force` sends it all the same
};

// The findings as they are printed, in the order they come: a kind that several rows share
// once, at its first row, with their lines ("Lines 2-4, 7 (4 rows): KIND"); every other
// finding with its row's line ("Line 5: TEXT"), or alone where it has none. A forced finding
// says so after its lines, apart from the same kind unforced.
std::vector<std::string> FindingLines(const std::vector<RowFinding>& findings);

// Whether the findings stop the run: some stand that neither `force` (for all of them) nor
// their rows' own `force` send.
bool FindingsStop(const std::vector<RowFinding>& findings, bool force);

}  // namespace veltrane
