// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace veltrane::cli {

// What SIGINT and SIGTERM say while `set` runs. A signal ends the program at once, with one
// line on the error stream telling whether the update had gone out, and exit status 128 plus
// the signal's number. The lines are composed beforehand: the handler only writes one.
class Interruption {
 public:
  // From here on a signal ends the program with `notSent`, one line with its line feed.
  static void Arm(std::string notSent);
  // From here on a signal ends it with `sent`: called just before the update goes out, so
  // that the user is never told an update that went out was not sent.
  static void UpdateGoingOut(std::string sent);
  // From here on a signal ends it with `between`: what stands once an update ended, before
  // the next goes out.
  static void Between(std::string between);
};

}  // namespace veltrane::cli
