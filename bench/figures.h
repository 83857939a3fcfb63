// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

// What a figure is measured against: the cost of the same work done the plainest way (a raw
// round trip, a raw receiver, a plain formatter), measured in the same run where it can be.
struct Limit {
  std::string what;
  double value = 0;
};

// One line of the benchmark table.
struct Figure {
  std::string name;
  std::string value;
  std::string limit;  // the limit's value and what it is; empty where none applies
  std::string ratio;  // value / limit
  std::string goal;
  std::optional<bool> met;  // nothing where the line has no goal
};

using Figures = std::vector<Figure>;

std::string Format(const char* format, double value);
// A figure beside its limit, with the goal that it stays within `goalRatio` times it.
Figure Against(std::string name, const char* format, double value, const Limit& limit, double goalRatio);
// A figure beside its limit, with a goal given in the figure's own unit: under `under`.
Figure Under(std::string name, const char* format, double value, const Limit& limit, double under, const char* unit);
// A figure with an absolute goal, at most `most`, where no limit can be measured.
Figure AtMost(std::string name, const char* format, double value, double most, const char* unit);
// A figure whose goal is that it equals `expected`, e.g. every device listed; beside it what
// the plainest way counted, where it applies.
Figure Count(std::string name, long value, long expected, std::optional<Limit> limit = std::nullopt);
// A figure shown for what it is, e.g. a limit the lines below are measured against.
Figure Shown(std::string name, const char* format, double value);

double Median(std::vector<double> samples);
double Percentile95(std::vector<double> samples);

void PrintTable(const Figures& figures);
