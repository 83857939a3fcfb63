// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A row as JSON holds it: each field a text or a list of texts.
struct PlainField {
  std::string key;
  std::vector<std::string> texts;
  bool list = false;
};
using PlainRow = std::vector<PlainField>;

// The plainest JSON writer, the limit the command line's formatting is measured against:
// every text copied with the escapes JSON needs, nothing else looked at.
void AppendPlainJson(const PlainRow& row, std::string& out);
