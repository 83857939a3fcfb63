// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane::cli {

enum class ExitStatus : int {
  Success = 0,
  DevicesFailed = 1,   // no such device, a time-out, a refusal, settings not confirmed
  LocalFailure = 1,    // the output could not be written, or the desktop did not open the page
  BadCommandLine = 2,  // a bad command line or value, or the settings check found fault
};

}  // namespace veltrane::cli
