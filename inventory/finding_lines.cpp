// SPDX-License-Identifier: MIT
#include "inventory/finding_lines.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace veltrane {

namespace {

// "2-4, 7": the lines in order, a run of lines one after another as its first and last.
std::string LinesText(const std::set<std::size_t>& lines) {
  std::string text;
  for (auto first = lines.begin(); first != lines.end();) {
    auto last = first;
    while (std::next(last) != lines.end() && *std::next(last) == *last + 1) ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(*first) + (last != first ? "-" + std::to_string(*last) : "");
    first = std::next(last);
  }
  return text;
}

}  // namespace

std::vector<std::string> FindingLines(const std::vector<RowFinding>& findings) {
  using Key = std::pair<std::string, bool>;  // the kind, and whether it is forced
  std::map<Key, std::set<std::size_t>> linesOf;
  for (const RowFinding& f : findings) {
    if (f.line != 0) linesOf[{f.finding.kind, f.forced}].insert(f.line);
  }
  std::vector<std::string> printed;
  std::set<Key> said;
  for (const RowFinding& f : findings) {
    const Key key{f.finding.kind, f.forced};
    if (f.line == 0) {
      printed.push_back(f.finding.text);
      continue;
    }
    const std::set<std::size_t>& lines = linesOf[key];
    if (lines.size() < 2) {
      printed.push_back("Line " + std::to_string(f.line) + (f.forced ? " (forced)" : "") + ": " + f.finding.text);
      continue;
    }
    if (!said.insert(key).second) continue;
    printed.push_back("Lines " + LinesText(lines) + " (" +
                      std::to_string(lines.size()) + " rows" + (f.forced ? ", forced" : "") + "): " +
                      f.finding.kind);
  }
  return printed;
}

bool FindingsStop(const std::vector<RowFinding>& findings, bool force) {
  return !findings.empty() && !force &&
         !std::all_of(findings.begin(), findings.end(), [](const RowFinding& f) { return f.forced; });
}

}  // namespace veltrane
