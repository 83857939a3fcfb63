// SPDX-License-Identifier: MIT
#pragma once

// What the process holds, for checks that an operation gives back what it took.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime; g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace veltrane::robustness {

// Bytes allocated and not yet freed, in every thread's heap. Under AddressSanitizer its own
// allocator keeps the count (freed blocks in its quarantine are not counted).
inline std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = ::mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

// Open file descriptors (the one that lists them included, every time alike).
inline std::size_t OpenDescriptors() {
  const std::filesystem::directory_iterator descriptors("/proc/self/fd");
  const std::filesystem::directory_iterator end;
  return static_cast<std::size_t>(std::distance(descriptors, end));
}

// The resident set, in bytes; reported beside the heap, not checked: freed memory need not
// go back to the system.
inline std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace veltrane::robustness
