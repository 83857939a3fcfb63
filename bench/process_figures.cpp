// SPDX-License-Identifier: MIT
#include "bench/process_figures.h"

#include <malloc.h>

#include <fstream>
#include <string>

// Takes this process's memory figures from the allocator and /proc/self, and a launched program's
// peak from the text its launcher printed.
std::size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

namespace {

// A "Vm...:" line of /proc/self/status, in KiB.
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // stol skips the blanks after the key and stops at the unit.
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

}  // namespace

long PeakResidentKiB() { return StatusKiB("VmHWM:"); }

long ResidentKiB() { return StatusKiB("VmRSS:"); }

// The temporary stream closes within this statement, so the reset is written before returning.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakResidentMiB(const std::string& err) {
  const std::string marker = "peak resident KiB ";
  const std::size_t at = err.rfind(marker);
  // 2048 KiB gives 2.0; no marker gives 0.
  return at == std::string::npos ? 0 : std::stod(err.substr(at + marker.size())) / 1024.0;
}
