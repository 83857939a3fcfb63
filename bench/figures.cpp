// SPDX-License-Identifier: MIT
#include "bench/figures.h"

#include <algorithm>
#include <cstdio>

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintTable(const Figures& figures) {
  std::size_t nameWidth = 6, valueWidth = 5;
  for (const Figure& f : figures) {
    nameWidth = std::max(nameWidth, f.name.size());
    valueWidth = std::max(valueWidth, f.value.size());
  }
  const int n = static_cast<int>(nameWidth), v = static_cast<int>(valueWidth);
  std::printf("| %-*s | %*s | %s\n", n, "figure", v, "value", "goal");
  std::printf("|-%s-|-%s-|------\n", std::string(nameWidth, '-').c_str(), std::string(valueWidth, '-').c_str());
  for (const Figure& f : figures) {
    std::printf("| %-*s | %*s | %s\n", n, f.name.c_str(), v, f.value.c_str(), f.goal.c_str());
  }
  std::fflush(stdout);
}
