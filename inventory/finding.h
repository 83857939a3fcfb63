// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// One reason to doubt an update: its sentence, and its kind, the sentence with the device's
// own values left out ("The IP address is outside every network of this workstation: ..."),
// which is the same for every device the finding is true of.
struct Finding {
  std::string text;
  std::string kind;
  friend bool operator==(const Finding&, const Finding&) = default;
};

// A finding's sentence as it is built: words the same for every device, and between them the
// device's own values, each with its own spaces and brackets.
class Sentence {
 public:
  explicit Sentence(std::string_view words) : finding_{std::string(words), std::string(words)} {}
  Sentence& Then(std::string_view words) {
    finding_.text += words;
    finding_.kind += words;
    return *this;
  }
  // `general`: what the kind says instead, where the sentence needs it.
  Sentence& Own(std::string_view value, std::string_view general = "") {
    finding_.text += value;
    finding_.kind += general;
    return *this;
  }
  operator Finding() const { return finding_; }

 private:
  Finding finding_;
};

// The sentences alone.
inline std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& finding : findings) texts.push_back(finding.text);
  return texts;
}

}  // namespace veltrane
