// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// One line of the benchmark table.
struct Figure {
  std::string name;
  std::string value;
  std::string goal;
};

using Figures = std::vector<Figure>;

std::string Format(const char* format, double value);
void PrintTable(const Figures& figures);
