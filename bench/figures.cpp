// SPDX-License-Identifier: MIT
#include "bench/figures.h"

#include <algorithm>
#include <array>
#include <cstdio>

// Turns measured numbers into rows of text and prints them as a table. The builders settle whether
// a goal is met while they still have the numbers, so rounding for display does not affect it, and
// PrintTable handles strings only. Cells that do not apply stay empty. Format keeps at most 63
// characters and needs a format with exactly one conversion, for a double.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

namespace {

Figure Beside(std::string name, const char* format, double value, const Limit& limit) {
  return {std::move(name), Format(format, value), Format(format, limit.value) + " " + limit.what,
          limit.value > 0 ? Format("%.1fx", value / limit.value) : "", "", std::nullopt};
}

}  // namespace

Figure Against(std::string name, const char* format, double value, const Limit& limit, double goalRatio) {
  Figure figure = Beside(std::move(name), format, value, limit);
  figure.goal = Format("<= %gx", goalRatio);
  // A limit of 0 means nothing was measured to compare with, so the goal is missed. With a limit
  // of 2 and a ratio of 3, 6.0 passes and 6.1 does not.
  figure.met = limit.value > 0 && value <= goalRatio * limit.value;
  return figure;
}

Figure Under(std::string name, const char* format, double value, const Limit& limit, double under, const char* unit) {
  Figure figure = Beside(std::move(name), format, value, limit);
  figure.goal = "< " + Format("%g", under) + " " + unit;
  // Only the absolute bound decides; the limit and its ratio are there to be read.
  figure.met = value < under;
  return figure;
}

Figure AtMost(std::string name, const char* format, double value, double most, const char* unit) {
  // The unrounded value is compared: 50.04 against 50 prints as "50.0" with "%.1f" and still
  // misses.
  return {std::move(name), Format(format, value), "", "", "<= " + Format("%g", most) + " " + unit, value <= most};
}

Figure Count(std::string name, long value, long expected, std::optional<Limit> limit) {
  // Equality is required, so counting more than expected misses the goal too.
  return {std::move(name), std::to_string(value) + " / " + std::to_string(expected),
          limit ? Format("%.0f", limit->value) + " " + limit->what : "", "", "all", value == expected};
}

Figure Shown(std::string name, const char* format, double value) {
  return {std::move(name), Format(format, value), "", "", "", std::nullopt};
}

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // An even number of samples gives the upper of the two middle ones, not their mean: index 2 of
  // 4. Sorting works on the function's own copy, so the caller's order stays.
  return samples[samples.size() / 2];
}

double Percentile95(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // 200 samples give index 190. The division rounds down, so the index stays below the size even
  // for one sample.
  return samples[samples.size() * 95 / 100];
}

void PrintTable(const Figures& figures) {
  // The first test asks whether there is a goal at all, the second whether it was met.
  const auto met = [](const Figure& f) -> std::string { return !f.met ? "" : *f.met ? "yes" : "NO"; };
  using Column = std::string (*)(const Figure&);
  const std::array<std::pair<const char*, Column>, 6> columns{{
      {"figure", [](const Figure& f) { return f.name; }},
      {"value", [](const Figure& f) { return f.value; }},
      {"limit", [](const Figure& f) { return f.limit; }},
      {"ratio", [](const Figure& f) { return f.ratio; }},
      {"goal", [](const Figure& f) { return f.goal; }},
      {"met", +met},
  }};
  // Each width is that of the widest cell, heading included, so it must be known before the first
  // row is printed.
  std::array<int, columns.size()> widths{};
  for (std::size_t c = 0; c < columns.size(); ++c) {
    widths[c] = static_cast<int>(std::string(columns[c].first).size());
    for (const Figure& f : figures) widths[c] = std::max(widths[c], static_cast<int>(columns[c].second(f).size()));
  }
  const auto printRow = [&](auto cell) {
    // The first column is aligned left and the others right. The string from cell lives until
    // printf returns, which keeps its c_str valid.
    for (std::size_t c = 0; c < columns.size(); ++c) std::printf(c == 0 ? "| %-*s |" : " %*s |", widths[c], cell(c).c_str());
    std::printf("\n");
  };
  printRow([&](std::size_t c) { return std::string(columns[c].first); });
  printRow([&](std::size_t c) { return std::string(static_cast<std::size_t>(widths[c]), '-'); });
  for (const Figure& f : figures) printRow([&](std::size_t c) { return columns[c].second(f); });
  std::fflush(stdout);
}
